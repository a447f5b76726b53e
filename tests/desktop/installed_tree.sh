#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs BUILD with `cmake --install` into a temporary DESTDIR under the prefix /usr and checks
# the tree: exactly the expected files; the desktop entry and the AppStream metadata valid and
# naming what is installed; the icon in every size it claims; the manual pages; and the installed
# programs answering --version and --help without a display and without making a settings folder,
# velumora-tool reaching velumora-tool-qt where it is installed.
# Usage: installed_tree.sh BUILD VERSION
set -euo pipefail
build=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

DESTDIR=$work/root cmake --install "$build" --prefix /usr > "$work/install.log"
usr=$work/root/usr
metainfo=$(cd "$usr/share/metainfo" && ls ./*.metainfo.xml)
metainfo=${metainfo#./}

# Every file, and nothing else (no test program, no header, no library).
expected=(
  bin/velumora bin/velumora-tool libexec/velumora/velumora-tool-qt
  share/applications/velumora.desktop "share/metainfo/$metainfo"
  share/icons/hicolor/scalable/apps/velumora.svg
  share/man/man1/velumora.1.gz share/man/man1/velumora-tool.1.gz
  share/doc/velumora/copyright share/doc/velumora/changelog.gz
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/velumora.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$usr" && find . -type f -printf '%P\n' | sort) \
  || fail "the installed files differ from the expected ones (< expected, > installed)"
for program in bin/velumora bin/velumora-tool libexec/velumora/velumora-tool-qt; do
  [ -x "$usr/$program" ] || fail "$program is not executable"
done

# The desktop entry and the metadata, as a desktop and a software centre read them.
desktop-file-validate "$usr/share/applications/velumora.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$metainfo" || fail "appstreamcli validate"
entry() { sed -n "s/^$1=//p" "$usr/share/applications/velumora.desktop"; }
[ -x "$usr/bin/$(entry Exec)" ] || fail "the desktop entry runs '$(entry Exec)', which is not in bin"
[ "$(entry Icon)" = velumora ] || fail "the desktop entry shows the icon '$(entry Icon)'"
[ "$(entry 'Name\[ja\]')" = ヴェルモラ ] || fail "the desktop entry's Japanese name is '$(entry 'Name\[ja\]')'"
grep -q '^MimeType=' "$usr/share/applications/velumora.desktop" \
  && fail "the desktop entry offers to open files, which the program does not do"
grep -q "<launchable type=\"desktop-id\">velumora.desktop</launchable>" "$usr/share/metainfo/$metainfo" \
  || fail "the metadata does not launch velumora.desktop"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$metainfo" || fail "the metadata's release is not $version"

# Each PNG is as large as the folder it lies in says.
for size in "${sizes[@]}"; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/velumora.png
  actual=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$png") || actual="unreadable"
  [ "$actual" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $actual"
done

# The manual pages and the release history: compressed, of this version.
for page in velumora velumora-tool; do
  gzip -t "$usr/share/man/man1/$page.1.gz" || fail "$page.1.gz is not a gzip file"
  zcat "$usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .*\"Velumora $version\"" \
    || fail "$page.1 is not the page of version $version"
done
zcat "$usr/share/doc/velumora/changelog.gz" | head -n 1 | grep -q "^velumora ($version) " \
  || fail "the changelog does not start with version $version"

# The installed programs, with no display and a fresh home: they answer and touch nothing.
run() { # NAME EXPECTED_STATUS COMMAND... ; output in $work/NAME.out and $work/NAME.err
  local name=$1 expected=$2 actual=0
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    "$@" > "$work/$name.out" 2> "$work/$name.err" || actual=$?
  [ "$actual" = "$expected" ] || fail "$name: exit status $actual, expected $expected; error output: $(head -c 400 "$work/$name.err")"
}
mkdir "$work/home"
run version 0 "$usr/bin/velumora" --version
[ "$(cat "$work/version.out")" = "velumora $version" ] || fail "velumora --version printed '$(cat "$work/version.out")'"
run help 0 "$usr/bin/velumora" --help
head -n 1 "$work/help.out" | grep -q '^使い方: velumora' || fail "velumora --help printed '$(head -n 1 "$work/help.out")'"
run unknown 2 "$usr/bin/velumora" --no-such-option
[ -s "$work/unknown.out" ] && fail "velumora --no-such-option wrote to standard output"
grep -q '^使い方: velumora' "$work/unknown.err" || fail "velumora --no-such-option printed no usage"
[ -e "$work/config" ] && fail "the settings folder was made"
[ -n "$(ls -A "$work/home")" ] && fail "something was written into the home folder: $(ls -A "$work/home")"

run tool-help 0 "$usr/bin/velumora-tool" --help
grep -q '^usage: velumora-tool' "$work/tool-help.out" || fail "velumora-tool --help printed no usage"
run tool-version 0 "$usr/bin/velumora-tool" --version
[ "$(cat "$work/tool-version.out")" = "velumora-tool $version" ] || fail "velumora-tool --version printed '$(cat "$work/tool-version.out")'"
printf '\x82\xa0\x82\xa2\n' > "$work/shift-jis.txt"
run tool-detect 0 "$usr/bin/velumora-tool" detect "$work/shift-jis.txt"
[ "$(cat "$work/tool-detect.out")" = "932 Shift_JIS" ] || fail "velumora-tool detect printed '$(cat "$work/tool-detect.out")'"

[ $status -eq 0 ] && echo "installed tree of version $version: all checks passed"
exit $status
