#!/usr/bin/env bash
# Installs the Debian package on a fresh copy of a clean Debian 12 system and walks the road a
# clinic walks, as an ordinary user on an X display (Xvfb with openbox):
#
#   1. apt installs the package and its dependencies from Debian; a user is made;
#   2. the command of the installed desktop entry is started as that user: the first start
#      makes the data folder, a subject is registered, answered, scored, its profile drawn,
#      a backup written on leaving (docs/guide/take-screenshots.sh takes the pictures);
#   3. the data folder's owner and modes, the subject's row and the backup are recorded;
#   4. the package is removed (the data folder is compared) and installed again, and the
#      program started again shows the subject in its roster;
#   5. desktop-file-validate and appstreamcli validate the installed entry and metainfo;
#   6. the package is purged: the data folder is compared once more.
#
#   packaging/check-installed-run.sh <clean system root> <.deb> <evidence folder> [user]
#
# The clean root is left as it is: the run works in a copy beside it (removed at the end;
# HOV_KEEP_ROOT=1 keeps it). Make one with
#   debootstrap --variant=minbase bookworm <root> http://deb.debian.org/debian
# Needs, on this machine: xvfb, openbox, xdotool, imagemagick, sqlite3, desktop-file-utils,
# appstream. The display is $HOV_DISPLAY (default :119). Run as root. Exit code 0 when every
# step held; the log is <evidence folder>/log.txt.
set -euo pipefail
clean=$(realpath "$1"); deb=$(realpath "$2"); evidence=$(realpath -m "$3"); user=${4:-clinic}
here=$(cd "$(dirname "$0")/.." && pwd)
display=${HOV_DISPLAY:-:119}
[ "$(id -u)" = 0 ] || { echo "run as root (chroot, mount)" >&2; exit 2; }
[ -x "$clean/bin/sh" ] || { echo "$clean is no system root" >&2; exit 2; }
mkdir -p "$evidence"
: >"$evidence/log.txt"
log() { echo "$*" | tee -a "$evidence/log.txt"; }
fail() { log "FAILED: $*"; exit 1; }

root=$(mktemp -d "${clean%/}.run.XXXXXX")
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true; done
  if [ "${HOV_KEEP_ROOT:-0}" = 1 ]; then echo "the system is kept in $root"; else rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
cp -a "$clean/." "$root/"
bind() { mkdir -p "$root$2"; mount "${@:3}" "$1" "$root$2"; mounted+=("$root$2"); }
bind proc /proc -t proc
bind /dev /dev --rbind
mkdir -p /tmp/.X11-unix
bind /tmp/.X11-unix /tmp/.X11-unix --bind
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No service starts inside the copy.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"; chmod 0755 "$root/usr/sbin/policy-rc.d"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
home=/home/$user
data=$home/.local/share/HOV-480
backups=$home/Documents/HOV-480
# Runs a shell command line in the system as the user, in a desktop session's environment.
launch="chroot $root runuser -u $user -- env -i HOME=$home USER=$user LOGNAME=$user SHELL=/bin/bash
  PATH=/usr/local/bin:/usr/bin:/bin DISPLAY=$display XDG_RUNTIME_DIR=/tmp/runtime-$user LANG=C.UTF-8 sh -c"
install_package() {
  cp "$deb" "$root/tmp/"
  in_root apt-get install --yes "/tmp/$(basename "$deb")" >>"$evidence/apt.log" 2>&1 || fail "apt-get install (apt.log)"
  log "installed: $(in_root dpkg-query -W -f='${Package} ${Version} ${Status}' hov480)"
}
walk() {  # road, picture folder
  SHOT_DISPLAY=$display SHOT_ROOT=$root SHOT_LAUNCH=$launch SHOT_ROAD=$1 SHOT_LOG="$2/program.log" \
    "$here/docs/guide/take-screenshots.sh" installed "$2" >>"$evidence/log.txt" 2>&1 || fail "the $1 road (log.txt, $2)"
}
data_state() { (cd "$root$data" && sha256sum HOVDB.mdb Theme.adz skin/skin.txt); }
subject() { sqlite3 -readonly "$root$data/HOVDB.mdb" "select Code, FName, LName, Sen, Do, Cs, Fe from IDE;
  select 'answer rows: ' || (select count(*) from Answer1) || ' ' || (select count(*) from Answer2) || ' ' || (select count(*) from Answer3);"; }

# 1. The package and a user.
log "system: $(cat "$root/etc/debian_version"), copied from $clean; package: $(basename "$deb")"
in_root apt-get update >"$evidence/apt.log" 2>&1 || fail "apt-get update"
install_package
log "apt: $(grep -m1 'newly installed' "$evidence/apt.log")"
log "depends: $(in_root dpkg-query -W -f='${Depends}' hov480)"
in_root useradd --create-home --shell /bin/bash "$user"
in_root install -d -m 0700 -o "$user" -g "$user" "/tmp/runtime-$user"
[ ! -e "$root$data" ] || fail "$data exists before the first start"
log "desktop entry: $(grep '^Exec=' "$root/usr/share/applications/com.example.hov480.desktop" | head -1)"

# 2. The road of one subject, from the first start to the backup on leaving.
walk guide "$evidence"
log "pictures: $(cd "$evidence" && ls ./*.png | tr '\n' ' ')"

# 3. What the first start and the road left.
log "data folder and backups (mode owner name):"
in_root sh -c "stat -c '%a %U %n' $data $data/HOVDB.mdb $data/Theme.adz $data/skin $data/skin/skin.txt $backups $backups/*" |
  tee -a "$evidence/log.txt"
for d in "$data" "$backups"; do [ "$(stat -c %a "$root$d")" = 700 ] || fail "$d is not 0700"; done
for f in HOVDB.mdb Theme.adz; do [ "$(stat -c %a "$root$data/$f")" = 600 ] || fail "$f is not 0600"; done
ls "$root$backups"/* >/dev/null 2>&1 || fail "no backup in $backups"
for f in "$root$backups"/*; do [ "$(stat -c %a "$f")" = 600 ] || fail "the backup $f is not 0600"; done
log "the subject (Code FName LName Sen, raw scores Do Cs Fe):"; subject | tee -a "$evidence/log.txt"
[ -n "$(subject | head -1)" ] || fail "no subject in HOVDB.mdb"
data_state >"$evidence/data-before-removal.txt"

# 4. Removed, installed again; the data stays, the program finds it.
in_root apt-get remove --yes hov480 >>"$evidence/apt.log" 2>&1 || fail "apt-get remove"
[ ! -e "$root/usr/lib/hov480" ] || fail "/usr/lib/hov480 is still there"
log "removed: $(in_root dpkg-query -W -f='${Status}' hov480), /usr/lib/hov480 gone"
data_state >"$evidence/data-after-removal.txt"
cmp -s "$evidence/data-before-removal.txt" "$evidence/data-after-removal.txt" || fail "removal changed the data folder"
log "after removal: the data folder unchanged (sha256)"
install_package
data_state | cmp -s - "$evidence/data-before-removal.txt" || fail "the second install changed the data folder"
log "after the second install: the data folder unchanged (sha256)"
walk roster "$evidence/after-reinstall"
log "the program started again: $(subject | head -1)"
log "pictures: $(cd "$evidence/after-reinstall" && ls ./*.png | tr '\n' ' ')"

# 5. The installed entry and metainfo.
desktop-file-validate "$root/usr/share/applications/com.example.hov480.desktop" >"$evidence/validate.txt" 2>&1 ||
  fail "desktop-file-validate (validate.txt)"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.example.hov480.metainfo.xml" >>"$evidence/validate.txt" 2>&1 ||
  fail "appstreamcli validate (validate.txt)"
log "desktop-file-validate: clean; appstreamcli validate --no-net --pedantic: $(tail -1 "$evidence/validate.txt")"

# 6. Purged at last: the data folder and the backups stay as they are.
data_state >"$evidence/data-before-purge.txt"
in_root apt-get purge --yes hov480 >>"$evidence/apt.log" 2>&1 || fail "apt-get purge"
data_state | cmp -s - "$evidence/data-before-purge.txt" || fail "purging changed the data folder"
log "purged: $(in_root dpkg-query -W -f='${Status}' hov480 2>&1 | head -1); the data folder unchanged (sha256), backups: $(ls "$root$backups" | wc -l)"
log "every step held"
