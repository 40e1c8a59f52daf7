#!/usr/bin/env bash
# Tries the README's two commands where a newcomer meets them: on a Debian 12
# that has nothing of ours yet. Makes a fresh root with mmdebstrap (the
# minimal "apt" variant, from the Debian archive this machine's apt reaches),
# clones the commit under test into it, and runs there, as root and with no
# terminal, `bash scripts/test.sh`, then `bash scripts/run.sh` under a
# virtual display, waiting for the form's window to appear. Anything that
# fails inside fails the whole. The root lives in a process and mount
# namespace of its own, so its processes and mounts end with it however it
# ends, and the root is removed afterwards.
# Usage: scripts/fresh-root.sh [STEP...]   (as root; steps: test, run; both
#   by default, in that order)
# VARNHOLT_FRESH_JOBS caps the build jobs inside (4); VARNHOLT_WERROR is
# passed on; VARNHOLT_FRESH_KEEP=1 keeps the root and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=bookworm
jobs=${VARNHOLT_FRESH_JOBS:-4}
say() { echo "fresh-root: $*" >&2; }

# Inside the namespaces: the root, its mounts and the steps.
if [ "${1:-}" = --inside ]; then
  work=$2 commit=$3
  shift 3
  root=$work/root
  mmdebstrap --variant=apt --quiet "$suite" "$root" "$work/sources.list"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  # Where this machine's network signs TLS itself (a proxy before the npm
  # registry) and its node is told of that CA, the root's node is too.
  extra_ca=()
  if [ -f "${NODE_EXTRA_CA_CERTS:-}" ]; then
    cp -L "$NODE_EXTRA_CA_CERTS" "$root/etc/host-extra-ca.pem"
    extra_ca=(NODE_EXTRA_CA_CERTS=/etc/host-extra-ca.pem)
  fi
  git clone -q --no-checkout "$PWD" "$root/root/varnholt"
  git -C "$root/root/varnholt" checkout -q --detach "$commit"
  # Builds, Xvfb and Chromium need these; private to this namespace, they
  # go with it.
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"

  in_root() {  # SHELL-COMMAND: run in the clone, as a newcomer's shell would
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      CMAKE_BUILD_PARALLEL_LEVEL="$jobs" VARNHOLT_WEB_JOBS="$jobs" \
      VARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}" "${extra_ca[@]}" \
      bash -c "cd /root/varnholt && $1" </dev/null
  }
  for step in "$@"; do
    case $step in
      test)
        say "bash scripts/test.sh"
        in_root 'bash scripts/test.sh'
        ;;
      run)
        # The desktop program must open its form on a display: run.sh
        # builds and starts it, and its window must show while it runs.
        say "bash scripts/run.sh, until the form's window shows"
        # The display stands for the newcomer's desktop: when test.sh has not
        # brought its tools yet, they come first.
        in_root 'for tool in Xvfb xauth xdotool dbus-run-session; do command -v "$tool"; done |
          [ "$(wc -l)" -eq 4 ] ||
          { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
            --no-install-recommends xvfb xauth xdotool dbus; } >/dev/null'
        cat >"$root/tmp/form-shows.sh" <<'EOF2'
bash scripts/run.sh >/tmp/run.log 2>&1 &
run=$!
for _ in $(seq 900); do
  if xdotool search --onlyvisible --name '^Varnholt' >/dev/null 2>&1; then
    echo "the form's window shows"
    kill "$run"
    wait "$run" 2>/dev/null || true
    exit 0
  fi
  kill -0 "$run" 2>/dev/null || break
  sleep 2
done
echo "the form's window did not show; scripts/run.sh said:"
cat /tmp/run.log
kill "$run" 2>/dev/null || true
exit 1
EOF2
        in_root 'tests/with_display.sh bash /tmp/form-shows.sh'
        ;;
    esac
  done
  say "passed: $*"
  exit 0
fi

steps=("$@")
[ "${#steps[@]}" -gt 0 ] || steps=(test run)
for step in "${steps[@]}"; do
  case $step in
    test | run) ;;
    *) say "no step '$step' (test, run)"; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { say "run it as root: it makes a root, mounts into it and chroots"; exit 1; }
bash scripts/install-deps.sh mmdebstrap git util-linux
commit=$(git rev-parse --verify HEAD)

# The archive: the Debian suites this machine's apt already reads, as apt
# itself lists them (whatever the format of its sources); nothing else.
arch=$(dpkg --print-architecture)
entries=()  # "URI SUITE COMPONENT..." in the order apt reads them
while read -r uri release component; do
  for i in "${!entries[@]}"; do
    if [[ ${entries[$i]} == "$uri $release "* ]]; then
      entries[i]+=" $component"
      continue 2
    fi
  done
  entries+=("$uri $release $component")
done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
  'Target-Of: deb' 'Created-By: Packages' 'Origin: Debian' "Architecture: $arch" |
  grep -E "^[^ ]+ $suite(-[a-z]+)? " | awk '!seen[$0]++')
[ "${#entries[@]}" -gt 0 ] || {
  say "apt here reads no Debian $suite archive (see apt-get indextargets; apt-get update first?)"
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/var/tmp}/varnholt-fresh.XXXXXX")
inside=
cleanup() {
  if [ -n "$inside" ]; then
    # unshare waits out TERM for its child; its end takes the namespace's
    # every process with it.
    kill -KILL "$inside" 2>/dev/null || true
    wait "$inside" 2>/dev/null || true
  fi
  if [ "${VARNHOLT_FRESH_KEEP:-}" = 1 ]; then
    say "the root is kept in $work/root"
  else
    # Nothing is mounted here outside the namespace; never cross into
    # another file system all the same.
    rm -rf --one-file-system "$work" 2>/dev/null || { sleep 2; rm -rf --one-file-system "$work"; }
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
# One line per archive and suite, in apt's one-line format, as Debian's
# installer writes them.
printf 'deb %s\n' "${entries[@]}" >"$work/sources.list"
say "commit $commit in a fresh $suite root, $work/root, from:"
sed 's/^/  /' "$work/sources.list" >&2

unshare --pid --fork --kill-child --mount --propagation private --mount-proc -- \
  bash scripts/fresh-root.sh --inside "$work" "$commit" "${steps[@]}" </dev/null &
inside=$!
wait "$inside"
inside=
