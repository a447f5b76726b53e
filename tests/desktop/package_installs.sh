#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Run by hand, as root or with sudo, on a machine without velumora installed: installs a package made
# by scripts/package.sh with apt-get, checks the installed program (--version with no display and no
# settings folder made, the desktop entry and the metadata valid, the manual page found), removes
# it with apt-get and checks that /usr, /etc and dpkg's records are as they were before.
# Usage: tests/desktop/package_installs.sh ./velumora_VERSION_ARCH.deb
set -euo pipefail
package=$(realpath "${1:?usage: package_installs.sh ./velumora_VERSION_ARCH.deb}")
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
if dpkg-query -W -f='${Status}' velumora 2>/dev/null | grep -q 'install ok installed'; then
  echo "velumora is installed already: remove it first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}
listing() { find /usr /etc /var/lib/dpkg/info -xdev 2>/dev/null | sort; }

listing > "$work/before.txt"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "$package" > "$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; exit 1; }
version=$(dpkg-query -W -f='${Version}' velumora)
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" velumora --version)" = "velumora $version" ] \
  || fail "velumora --version does not print version $version"
[ -e "$work/config" ] && fail "velumora --version made the settings folder"
desktop-file-validate /usr/share/applications/velumora.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml > /dev/null || fail "appstreamcli validate"
[ "$(man -w velumora 2>/dev/null)" = /usr/share/man/man1/velumora.1.gz ] || fail "man does not find velumora(1)"
missing=$(dpkg -L velumora | while read -r path; do [ -e "$path" ] || echo "$path"; done)
[ -z "$missing" ] || fail "listed by dpkg but missing: $missing"

DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get remove -y velumora > "$work/remove.log" 2>&1 \
  || { cat "$work/remove.log" >&2; exit 1; }
listing > "$work/after.txt"
diff "$work/before.txt" "$work/after.txt" || fail "apt-get remove left these behind (> left, < gone)"
[ $status -eq 0 ] && echo "velumora $version installed, worked and was removed without a trace"
exit $status
