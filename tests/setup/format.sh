#!/usr/bin/env bash
# Every C++ file of the project is laid out as .clang-format says: clang-format would change
# nothing. Skipped (77) before the tree has a .clang-format, and where the installed
# clang-format is not the major version the tree is formatted with (another version lays
# some lines out otherwise).
# To lay out what you changed:  clang-format -i FILE...   (all: scripts/format)
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top" || exit 1
major=14
[ -f .clang-format ] || { echo "no .clang-format: nothing to check"; exit 77; }
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
version=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$version" != "$major" ]; then
  echo "clang-format $version is not $major, the version the tree is laid out with: not checked"
  exit 77
fi

if [ -e .git ]; then
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  files=$(find app entry query report store tools ui tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
bad=()
for f in $files; do
  [ -f "$f" ] || continue
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "FAIL: not laid out as .clang-format says (clang-format -i FILE fixes it; scripts/format does all):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "$(echo "$files" | wc -w) C++ files laid out as .clang-format says"
