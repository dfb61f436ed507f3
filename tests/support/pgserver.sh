#!/bin/sh
# A throwaway PostgreSQL cluster for the tests against a server.
#
#   pgserver.sh start <state-file> [tls]
#                                    a new cluster in a temporary folder, listening on a
#                                    free port of 127.0.0.1 and on a socket in that folder;
#                                    <state-file> gets "folder port" on one line. With tls,
#                                    the server speaks TLS as a clinic's would (below)
#   pgserver.sh halt <state-file>    the server stops at once (a lost server), files kept
#   pgserver.sh resume <state-file>  the same server starts again on the same port
#   pgserver.sh stop <state-file>    the server stops and its folder goes
#
# Run by root (as the CI does), the cluster belongs to an unprivileged system user
# (postgres, which Debian's package creates), since the server refuses to run as root.
# The server programs come from Debian's postgresql package (./hov.sh test installs it).
#
# A TLS server (start ... tls) has, in <folder>/tls, a certificate authority made for this
# cluster alone (ca.pem), the server's certificate from it for the name localhost only
# (subjectAltName DNS:localhost, no address) and a second, unrelated authority
# (other-ca.pem). Its pg_hba.conf lets the roles of assets/server-roles.sql in only over
# TLS and with a SCRAM password, as docs/server.md asks of a clinic's server; the
# superuser hovtest stays trusted, encrypted or not.
set -eu

command=${1:?usage: pgserver.sh start|halt|resume|stop <state-file> [tls]}
state=${2:?usage: pgserver.sh start|halt|resume|stop <state-file> [tls]}
mode=${3:-plain}

bindir=${HOV_PG_BINDIR:-}
if [ -z "$bindir" ]; then
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && bindir=$d
  done
fi
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "pgserver.sh: no PostgreSQL server programs (initdb, pg_ctl) found; ./hov.sh test installs them" >&2
  exit 1
fi

owner=""
if [ "$(id -u)" -eq 0 ]; then
  owner=${HOV_PG_USER:-postgres}
  if ! id "$owner" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
  fi
fi

as_owner() {
  if [ -n "$owner" ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

server_start() {
  folder=$1 port=$2
  # The tests need no durability against a power cut; a benchmark (HOV_PG_DURABLE=1) does.
  fast="-c fsync=off -c full_page_writes=off"
  [ "${HOV_PG_DURABLE:-0}" = 1 ] && fast=""
  tls=""
  [ -f "$folder/tls/server.pem" ] &&
    tls="-c ssl=on -c ssl_cert_file=$folder/tls/server.pem -c ssl_key_file=$folder/tls/server.key"
  as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-p $port -k $folder -c listen_addresses=127.0.0.1 $fast -c max_connections=100 $tls" \
    start >/dev/null
}

# A throwaway authority, the server's certificate from it and an unrelated authority, in
# <folder>/tls: every key private to the cluster's owner from the start.
make_certificates() {
  tls=$1/tls
  mkdir -m 0700 "$tls"
  key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
  (
    umask 077
    for ca in ca other-ca; do
      openssl req -x509 $key -days 2 -subj "/CN=HOV-480 test $ca" \
        -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
        -keyout "$tls/$ca.key" -out "$tls/$ca.pem"
    done
    openssl req $key -subj "/CN=localhost" -keyout "$tls/server.key" -out "$tls/server.csr"
    printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
      >"$tls/server.ext"
    openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -days 2 \
      -set_serial 1 -extfile "$tls/server.ext" -out "$tls/server.pem"
  ) >"$1/openssl.log" 2>&1 || { cat "$1/openssl.log" >&2; return 1; }
  # The certificates are public: the tests read them as the client does.
  chmod 0644 "$tls"/*.pem
  chmod 0755 "$tls"
  [ -z "$owner" ] || chown -R "$owner" "$tls"
  # The least-rights roles only over TLS, with a password; everything else as before.
  hba=$1/data/pg_hba.conf
  {
    for role in hov_workstation hov_reader; do
      echo "hostssl all +$role 127.0.0.1/32 scram-sha-256"
      echo "host    all +$role 127.0.0.1/32 reject"
    done
    cat "$hba"
  } >"$hba.new"
  [ -z "$owner" ] || chown "$owner" "$hba.new"
  chmod 0600 "$hba.new"
  mv "$hba.new" "$hba"
}

case "$command" in
  start)
    if [ -f "$state" ]; then
      "$0" stop "$state" || true
    fi
    folder=$(mktemp -d "${TMPDIR:-/tmp}/hov-pg.XXXXXX")
    chmod 0700 "$folder"
    [ -n "$owner" ] && chown "$owner" "$folder"
    # A port free at this moment.
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    as_owner "$bindir/initdb" -D "$folder/data" -U hovtest --auth=trust -E UTF8 \
      --locale=C.UTF-8 --no-sync >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    if [ "$mode" = tls ]; then
      make_certificates "$folder"
    fi
    server_start "$folder" "$port" || { cat "$folder/server.log" >&2; exit 1; }
    echo "$folder $port" >"$state"
    echo "PostgreSQL test server in $folder on 127.0.0.1:$port"
    ;;
  halt | resume | stop)
    [ -f "$state" ] || { echo "pgserver.sh: no server state in $state" >&2; exit 1; }
    read -r folder port <"$state"
    case "$command" in
      halt) as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null ;;
      resume) server_start "$folder" "$port" ;;
      stop)
        as_owner "$bindir/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null 2>&1 || true
        rm -rf "$folder" "$state"
        ;;
    esac
    ;;
  *) echo "usage: pgserver.sh start|halt|resume|stop <state-file> [tls]" >&2; exit 2 ;;
esac
