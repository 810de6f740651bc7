#!/usr/bin/env bash
# The table of dialect cases (tests/store/sql/cases.tsv) through `plumeth-cli sql --csv`, on a
# ledger that the engine's own shell filled with the table's rows.
set -u
cli="$1/plumeth-cli"
cases="$(cd "$(dirname "$0")/../store/sql" && pwd)/cases.tsv"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
"$cli" init db1.mdb || exit 1
{
  printf "PRAGMA key='pakvun';\nPRAGMA cipher_page_size=4096;\nPRAGMA kdf_iter=64000;\n"
  grep -P '^setup\t' "$cases" | cut -f2- | sed 's/$/;/'
} | sqlcipher db1.mdb >/dev/null || { echo "FAIL: the engine's shell could not fill the ledger"; exit 1; }

fails=0
count=0
while IFS=$'\t' read -r kind name statement expected parameters; do
  [ "$kind" = case ] || continue
  count=$((count + 1))
  params=()
  if [ -n "$parameters" ]; then
    IFS='|' read -r -a pairs <<<"$parameters"
    for pair in "${pairs[@]}"; do params+=(--param "$pair"); done
  fi
  if out=$("$cli" sql --csv "${params[@]}" db1.mdb "$statement" 2>err); then
    got=$(printf '%s\n' "$out" | tr -d '\r' | awk 'NR > 1 { printf "%s%s", (n++ ? "; " : ""), $0 }')
  else
    got="error: $(cat err)"
  fi
  case "$expected" in
    "error: "*) [[ "$got" == *"${expected#error: }"* ]] && continue ;;
    *) [ "$got" = "$expected" ] && continue ;;
  esac
  echo "FAIL $name: $statement"
  echo "  expected [$expected]"
  echo "  got      [$got]"
  fails=$((fails + 1))
done < "$cases"

# The shell can still read and change the ledger the program used.
{
  printf "PRAGMA key='pakvun';\nPRAGMA cipher_page_size=4096;\nPRAGMA kdf_iter=64000;\n"
  printf "UPDATE table1 SET 备注 = '改' WHERE 名称 = '奖金';\nSELECT 备注 FROM table1 WHERE 名称 = '奖金';\n"
} | sqlcipher db1.mdb 2>&1 | grep -qx '改' || { echo "FAIL: the engine's shell cannot change the ledger"; fails=$((fails + 1)); }

[ "$fails" -eq 0 ] && echo "all $count dialect cases passed through plumeth-cli"
exit "$fails"
