#!/usr/bin/env bash
# The floors of store/ and what each may include (the README's layout table):
#   values/  the standard library and ICU only
#   sql/     values/ and the standard library; never the engine's header
#   engine/  values/, the engine and the system
#   data/    values/, sql/, engine/
#   ledger/  any store folder; nothing else in store/ includes ledger/
#   and nothing in store/ includes Qt, nor a file outside store/.
# Every include that breaks a rule is listed with its file and line. Then the includes
# between store's files (a header and its .cpp counted as one) must form no circle.
# Last, the check is run on copies of store/ with a fault planted in each, and must find it.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)

# Prints one line per broken rule in the store/ under ROOT; nothing when all hold.
check_rules() {  # check_rules ROOT
  (cd "$1" && find store -name '*.h' -o -name '*.cpp' | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' /dev/null) |
    awk -F: '
      BEGIN {
        may["values"] = " values "
        may["sql"] = " values sql "
        may["engine"] = " values engine "
        may["data"] = " values sql engine data "
        may["ledger"] = " values sql engine data ledger "
      }
      {
        file = $1; line = $2; text = substr($0, length($1) + length($2) + 3)
        split(file, part, "/"); floor = part[2]
        if (!(floor in may) || part[3] == "") { print file ": lies in none of the folders values/ sql/ engine/ data/ ledger/"; next }
        if (match(text, /"[^"]+"/)) {
          target = substr(text, RSTART + 1, RLENGTH - 2)
          split(target, to, "/")
          if (to[1] != "store")
            print file ":" line ": includes \"" target "\": store/ includes nothing outside store/"
          else if (index(may[floor], " " to[2] " ") == 0) {
            list = may[floor]; gsub(/^ | $/, "", list); gsub(/ /, "/ ", list)
            print file ":" line ": includes \"" target "\": " floor "/ may include only " list "/"
          }
        } else if (match(text, /<[^>]+>/)) {
          target = substr(text, RSTART + 1, RLENGTH - 2)
          if (target ~ /^(Q[A-Za-z0-9_]*|Qt[A-Za-z]*\/.*|q[a-z0-9_]+\.h)$/)
            print file ":" line ": includes <" target ">: store/ has no Qt"
          else if (floor == "values" && target !~ /^([a-z_0-9]+|unicode\/.*)$/)
            print file ":" line ": includes <" target ">: values/ includes only the standard library and ICU"
          else if (floor == "sql" && target !~ /^[a-z_0-9]+$/)
            print file ":" line ": includes <" target ">: sql/ includes only values/ and the standard library"
        }
      }'
}

# Prints the files of each circle in the includes between store's files, if any.
check_circles() {  # check_circles ROOT
  (cd "$1" && find store -name '*.h' -o -name '*.cpp' | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' /dev/null) |
    awk -F: '
      { from = $1; sub(/\.(h|cpp)$/, "", from); print from, from }
      match($0, /"store\/[^"]+\.h"/) {
        to = substr($0, RSTART + 1, RLENGTH - 4)
        if (to != from) print from, to
      }' |
    tsort 2>&1 >/dev/null | sed -n 's/^tsort: -: input contains a loop:/a circle:/p; s/^tsort: /  /p'
}

check() {  # check ROOT: prints every fault; true when there is none
  local faults
  faults=$(check_rules "$1"; check_circles "$1")
  [ -z "$faults" ] && return 0
  echo "$faults"
  return 1
}

if ! check "$top"; then
  echo "FAIL: store/ breaks the include rules above (see the layout table in README.md)"
  exit 1
fi
echo "store/: $(find "$top/store" -name '*.h' -o -name '*.cpp' | wc -l) files keep the include rules of their folders, with no circle"

# The check must see each kind of fault: a copy of store/ with one planted in it.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
plant() {  # plant NAME FILE LINE: adds LINE to FILE in a fresh copy of store/; the check must fail
  rm -rf "$dir/store" && mkdir "$dir/store" && cp -r "$top/store/." "$dir/store/"
  printf '%s\n' "$3" >>"$dir/$2"
  if check "$dir" >/dev/null; then
    echo "FAIL the check missed a planted fault: $1"
    exit 1
  fi
}
plant "an arrow back up" store/values/Value.h '#include "store/engine/Connection.h"'
plant "ledger/ included from below" store/data/Dataset.cpp '#include "store/ledger/Ledger.h"'
plant "the engine's header in sql/" store/sql/Dialect.cpp '#include <sqlite3.h>'
plant "Qt in store/" store/engine/Connection.cpp '#include <QString>'
plant "a circle inside one folder" store/values/Value.h '#include "store/values/DateText.h"'
echo "the check finds each planted fault"
