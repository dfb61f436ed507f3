#!/usr/bin/env bash
# Runs the updater's Debian path end to end in a Debian 12 system (a chroot) where the
# package is installed and a user has a data folder with subjects:
#
#   1. a newer package (the installed one with its version raised) is served, with its signed
#      release statement, by a local update server named in update-server.txt;
#   2. the installed Hovupdate, started by the user on an X display, downloads it into the
#      user's cache, checks statement, length and hash, recognises a Debian package and asks
#      the system's package tool to install it through pkexec;
#   3. the request is carried out as pkexec would after the administrator's consent
#      (apt-get install as root, in the system), and the data folder is compared before and
#      after.
#
#   packaging/check-debian-update.sh <system root> <installed .deb> <hov-sign> <Hovupdate> <secret key> [user]
#
# <Hovupdate> is an updater built with the public half of <secret key>
# (cmake -DHOV_UPDATE_PUBLIC_KEY=...; the development key accepts no installer), put in
# place of the installed one, as a distributor's build with its own key would be. pkexec
# itself needs polkitd on the system bus and an authentication agent in the user's session;
# a chroot has neither, so a stand-in on the user's PATH records the exact request and the
# user it came from, and this script grants it. Run as root. Output: the evidence folder
# printed at the end (log, the request, the package versions, the data folder's checksums).
set -euo pipefail
root=$(realpath "$1"); old_deb=$(realpath "$2"); sign=$(realpath "$3"); updater=$(realpath "$4")
secret=$(realpath "$5"); user=${6:-clinic}
evidence=$(mktemp -d /tmp/hov-update-evidence.XXXXXX)
work=$(mktemp -d)
port=8642
in_root() { chroot "$root" "$@"; }
as_user() { chroot --userspec="$user:$user" "$root" env HOME="/home/$user" XDG_RUNTIME_DIR=/tmp/runtime-$user \
  PATH=/usr/local/bin:/usr/bin:/bin DISPLAY=:116 "$@"; }
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -f "$root/usr/local/bin/pkexec" "$root/usr/lib/hov480/update-server.txt"
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
log() { echo "$*" | tee -a "$evidence/log.txt"; }

# 1. The newer package: the installed one with version 2.2 and this updater inside.
dpkg-deb -R "$old_deb" "$work/pkg"
old_version=$(sed -n 's/^Version: //p' "$work/pkg/DEBIAN/control")
sed -i 's/^Version: .*/Version: 2.2/' "$work/pkg/DEBIAN/control"
install -m 0755 "$updater" "$work/pkg/usr/lib/hov480/Hovupdate"
mkdir -p "$work/srv/Soft/hov/480"
dpkg-deb --root-owner-group -b "$work/pkg" "$work/srv/Soft/hov/480/setup-Hov-480.exe" >/dev/null
(cd "$work/srv/Soft/hov/480" && "$sign" sign "$secret" setup-Hov-480.exe 22 >/dev/null &&
  cp setup-Hov-480.exe.sig LastVersion.txt)
python3 -m http.server --bind 127.0.0.1 "$port" --directory "$work/srv" >"$evidence/server.log" 2>&1 & pids+=($!)
log "installed: hov480 $old_version; served: hov480 2.2 at http://127.0.0.1:$port/Soft/hov/480/setup-Hov-480.exe"

# 2. The installed updater is this build; the server is named beside it.
install -m 0755 "$updater" "$root/usr/lib/hov480/Hovupdate"
echo "http://127.0.0.1:$port" >"$root/usr/lib/hov480/update-server.txt"
cat >"$root/usr/local/bin/pkexec" <<'EOF'
#!/bin/sh
# Stand-in for pkexec (no polkitd in this system): records the request and who made it.
printf '%s\n' "$(id -un)" "$@" >/tmp/pkexec-request
EOF
chmod 0755 "$root/usr/local/bin/pkexec"
rm -f "$root/tmp/pkexec-request"
data="/home/$user/.local/share/HOV-480"
(cd "$root$data" && sha256sum HOVDB.mdb Theme.adz) >"$evidence/data-before.txt"
in_root install -d -m 0700 -o "$user" -g "$user" "/tmp/runtime-$user"
as_user Xvfb :116 -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 2
as_user openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
as_user /usr/lib/hov480/Hovupdate >"$evidence/hovupdate.log" 2>&1 & pids+=($!)
sleep 4
# "دانلود" (cmdUpdate, 400,100 100x32 in the window), then the success box's OK.
win=$(as_user xdotool getactivewindow)
as_user import -window "$win" -frame /tmp/updater.png && mv "$root/tmp/updater.png" "$evidence/"
as_user xdotool mousemove --window "$win" 450 116 click 1
for _ in $(seq 1 60); do
  [ -f "$root/tmp/pkexec-request" ] && break
  box=$(as_user xdotool getactivewindow 2>/dev/null || true)
  if [ -n "$box" ] && [ "$box" != "$win" ]; then
    as_user import -window "$box" -frame /tmp/updater-done.png 2>/dev/null && mv "$root/tmp/updater-done.png" "$evidence/" || true
    as_user xdotool key --window "$box" Return || true
  fi
  sleep 1
done
[ -f "$root/tmp/pkexec-request" ] || { log "no request to pkexec came"; exit 1; }
cp "$root/tmp/pkexec-request" "$evidence/pkexec-request.txt"
log "pkexec was asked by $(head -1 "$evidence/pkexec-request.txt"): $(tail -n +2 "$evidence/pkexec-request.txt" | tr '\n' ' ')"
package=$(tail -1 "$evidence/pkexec-request.txt")
log "the downloaded package: $(ls -l "$root$package")"

# 3. Consent given: the same command as root in the system.
mapfile -t request < <(tail -n +2 "$evidence/pkexec-request.txt")
in_root "${request[@]}" >"$evidence/apt.log" 2>&1
log "after: $(in_root dpkg-query -W -f='${Package} ${Version} ${Status}' hov480)"
(cd "$root$data" && sha256sum HOVDB.mdb Theme.adz) >"$evidence/data-after.txt"
if cmp -s "$evidence/data-before.txt" "$evidence/data-after.txt"; then
  log "the data folder $data: unchanged (sha256 before = after)"
else
  log "the data folder $data CHANGED"; exit 1
fi
log "subjects: $(in_root sqlite3 "$data/HOVDB.mdb" 'select count(*) from IDE' 2>/dev/null || echo '?')"
echo "evidence in $evidence"
