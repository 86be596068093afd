#!/usr/bin/env bash
# Builds and tests contavoc as a user of the oldest and of the newest Debian release it supports
# would: in a minimal root of each, made with debootstrap, from a fresh copy of the tree, the
# README's first command with only g++, cmake and make installed, then the README's test
# packages and its test command. In a release whose CMake is older than 3.25 (Debian 11's 3.18)
# the `dev` workflow then runs through .ci/preset.py, whose translation of the presets for such
# a CMake is run nowhere else. A failure names the release and the command.
#
# The roots come from the Debian archive that apt uses on this machine and are kept in
# $CONTAVOC_DEBIAN_CACHE (default /var/cache/contavoc-debian) as debootstrap made them, with the
# release's updates applied and the test packages downloaded but not installed, so later runs
# reuse them for 30 days (CONTAVOC_DEBIAN_REFRESH=1 makes them again at once). Each run works on
# an overlay of its root, which stays as it was made; each command's output is kept in
# $CONTAVOC_DEBIAN_CACHE/logs. Everything happens in a mount namespace of its own, with the
# root's /proc, a private /dev/pts (tmux) and a read-only /sys and nothing else of the
# machine's mounted in it; every mount is undone when the step ends, however it ends.
# CONTAVOC_DEBIAN_RELEASES names the releases (default: bullseye trixie). Needs root.
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$0")/../.."
tree=$PWD

cache=${CONTAVOC_DEBIAN_CACHE:-/var/cache/contavoc-debian}
read -r -a releases <<<"${CONTAVOC_DEBIAN_RELEASES:-bullseye trixie}"

fail() {
  echo "debian: $*" >&2
  exit 1
}

# Seconds since the step began, for the log.
start=$(date +%s)
elapsed() { echo "$(($(date +%s) - start))s"; }

# The README's commands and package lines, as a reader copies them: its indented lines.
readme_line() { # <pattern>: the first indented README line matching pattern, unindented
  grep -E "^    $1" README.md | head -n 1 | sed 's/^    //'
}
build_packages=$(readme_line 'apt-get update && apt-get install -y g\+\+ cmake make$')
# The test packages, then luit where there is none: one line for every release.
test_packages=$(readme_line 'apt-get update && apt-get install -y g\+\+ cmake make .*valgrind && \{ command -v luit \|\| apt-get install .*; \}$')
first_command=$(readme_line 'cmake -S \. -B build && .*contavoc$')
test_command=$(readme_line 'cmake -S \. -B build -DCONTAVOC_TESTS=ON .*ctest')
for what in build_packages test_packages first_command test_command; do
  [ -n "${!what}" ] || fail "README.md: no line for $what"
done
[ "$build_packages" = "apt-get update && apt-get install -y g++ cmake make" ] ||
  fail "README.md's build packages are '$build_packages', not what the roots are made with"
# The README's test package line, run as a reader runs it in a root shell, but with apt-get
# asking nothing and saying little, by a configuration file that apt_quiet writes in the root.
apt_conf=/tmp/contavoc-apt.conf
test_lines="export APT_CONFIG=$apt_conf && $test_packages"
apt_quiet() { # <root> [download-only]: writes the configuration; download-only: installs fetch
  {
    echo 'APT::Get::Assume-Yes "true"; quiet "2";'
    [ -z "${2:-}" ] || echo 'APT::Get::Download-Only "true";'
  } >"$1$apt_conf"
}

# The whole run in a mount namespace of its own: no mount made here outlives it.
if [ "${CONTAVOC_DEBIAN_INSIDE:-}" != 1 ]; then
  [ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot, mounts)"
  command -v debootstrap >/dev/null || fail "debootstrap is not installed (.ci/install-deps.sh)"
  command -v git >/dev/null || fail "git is not installed: the tree is copied from git"
  CONTAVOC_DEBIAN_INSIDE=1 exec unshare --mount --propagation private "$self" "$@"
fi

# The Debian archive and its security archive, as this machine's apt configuration names them.
sources=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 'Identifier: Packages' | sort -u)
mirror=$(awk '$1 == "Debian" { print $2; exit }' <<<"$sources")
security=$(awk '$1 == "Debian-Security" { print $2; exit }' <<<"$sources")
[ -n "$mirror" ] || fail "apt names no Debian archive on this machine"
security=${security:-${mirror%/}-security/}

# One run at a time on this machine: they share the cache.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

# The work of a run killed before it could clean up is removed by the next.
rm -rf "$cache"/run.*
scratch=$(mktemp -d "$cache/run.XXXXXX")
mounts=()
unmount_all() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
  done
  mounts=()
}
trap 'unmount_all; rm -rf "$scratch"' EXIT

mount_at() { # <mount point> <mount arguments...>
  local point=$1
  shift
  mount "$@" "$point"
  mounts+=("$point")
}

# The tree as committed plus what its tracked files hold now; untracked and ignored files stay
# out, as they would from a clone.
snapshot=$(git -c safe.directory="$tree" stash create)
git -c safe.directory="$tree" archive --format=tar --prefix=contavoc/ "${snapshot:-HEAD}" \
  >"$scratch/tree.tar"

# Runs a command as root in root <root>, with a user's clean environment, in process and mount
# namespaces of their own: the root's /proc shows these processes alone, and no daemon (a tmux
# server) outlives the command. The caller's numbers of jobs go in with it, where set.
jobs=()
for variable in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
  [ -z "${!variable:-}" ] || jobs+=("$variable=${!variable}")
done
in_root() { # <root> <command>
  unshare --pid --fork --kill-child --mount-proc="$1/proc" \
    chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root CI="${CI:-}" \
    "${jobs[@]}" DEBIAN_FRONTEND=noninteractive /bin/sh -c "$2"
}

# Makes the cached root of <release> unless it is there: debootstrap's minimal root with g++,
# cmake and make, the release's updates and security updates applied, and the README's test
# packages downloaded (not installed) so that each run installs them without fetching them.
make_root() { # <release>
  local release=$1 root=$cache/$1 new=$cache/$1.new log=$cache/$1.log
  # A root lasts 30 days: then the release's new point release and updates come in.
  if [ -n "$(find "$root/.contavoc-root" -mtime -30 2>/dev/null)" ] &&
    [ "${CONTAVOC_DEBIAN_REFRESH:-}" != 1 ]; then
    echo "$release: the cached root $root, made $(cat "$root/.contavoc-root")"
    return
  fi
  echo "$release: making the root $root from $mirror"
  rm -rf "$new"
  # An older debootstrap may not know a newer release by name; all of them follow sid's script.
  local script=/usr/share/debootstrap/scripts/$release
  [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
  debootstrap --variant=minbase --include=g++,cmake,make "$release" "$new" "$mirror" "$script" \
    >"$log" 2>&1 || {
    tail -n 30 "$log" >&2
    fail "$release: debootstrap failed (log: $log)"
  }
  cat >"$new/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
EOF
  apt_quiet "$new" download-only
  in_root "$new" "apt-get update -qq && apt-get dist-upgrade -y -qq && $test_lines" \
    >>"$log" 2>&1 || {
    tail -n 30 "$log" >&2
    fail "$release: updating the new root failed (log: $log)"
  }
  rm -f "$new$apt_conf"
  date -u +%Y-%m-%dT%H:%MZ >"$new/.contavoc-root"
  rm -rf "$root"
  mv "$new" "$root"
  echo "$release: root made ($(du -sh "$root" | cut -f1)) at $(elapsed)"
}

# In an overlay of the cached root of <release>: the README's first command, fed "0" so that
# contavoc starts and ends; then the README's test packages and its test command.
try_release() { # <release>
  local release=$1 run=$scratch/$1
  mkdir -p "$run"/{upper,work,root}
  mount_at "$run/root" -t overlay overlay \
    -o "lowerdir=$cache/$release,upperdir=$run/upper,workdir=$run/work"
  local r=$run/root
  mount_at "$r/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts
  mount_at "$r/sys" -t sysfs -o ro,nosuid,nodev,noexec sysfs # a loader test reads a sysfs file
  cp /etc/resolv.conf "$r/etc/resolv.conf"
  tar -xf "$scratch/tree.tar" -C "$r/root"
  apt_quiet "$r"
  echo "$release: $(in_root "$r" 'g++ --version | head -n 1; cmake --version | head -n 1' |
    paste -s -d ',')"

  # CI's own builds go through .ci/preset.py, which translates the presets for a CMake older
  # than 3.25: where the release has one, the `dev` workflow runs that way, once.
  local steps=(first install test) cmake_version
  cmake_version=$(in_root "$r" 'cmake --version' | awk 'NR == 1 { print $3 }')
  if [ "$(printf '%s\n' "$cmake_version" 3.25 | sort -V | head -n 1)" != 3.25 ]; then
    steps+=(presets)
  fi

  local step command log status warnings
  for step in "${steps[@]}"; do
    case $step in
      first) command="cd /root/contavoc && echo 0 | { $first_command; }" ;;
      install) command=$test_lines ;;
      test) command="cd /root/contavoc && $test_command" ;;
      presets) command="cd /root/contavoc && python3 .ci/preset.py workflow dev" ;;
    esac
    echo "$release: $step: $command"
    log=$cache/logs/$release-$step.log
    status=0
    in_root "$r" "$command" </dev/null >"$log" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
      if [ "$step" = install ]; then tail -n 40 "$log"; else cat "$log"; fi
      [ "$step" != presets ] || fail "$release: the dev workflow through .ci/preset.py failed"
      fail "$release: the README's $step command failed (status $status): $command"
    fi
    # The translated way prints each command it runs, the native one none; and the tests ran
    # (ctest passes where it finds none).
    if [ "$step" = presets ] && { ! grep -q '^preset test dev: ctest' "$log" ||
      ! grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$log"; }; then
      cat "$log"
      fail "$release: the dev workflow did not go through .ci/preset.py's translation and its tests"
    fi
    # The build prints no warning: from the product (a failure) or from the tests (shown).
    warnings=$(grep -E 'warning:|CMake Warning|CMake Deprecation Warning' "$log" || true)
    if [ -n "$warnings" ] && [ "$step" = first ]; then
      cat "$log"
      fail "$release: the README's first command warns: $command"
    fi
    [ -z "$warnings" ] || printf '%s: warnings of the test build:\n%s\n' "$release" "$warnings"
    echo "$release: $step passed at $(elapsed)"
  done
  unmount_all
}

for release in "${releases[@]}"; do
  make_root "$release"
done
rm -rf "$cache/logs"
mkdir -p "$cache/logs" # each command's output, kept until the next run
for release in "${releases[@]}"; do
  try_release "$release"
done
echo "debian: ${releases[*]} passed in $(elapsed)"
