#!/usr/bin/env bash
# Includes point one way: engine < platform < framework < the game < app. The SDK needs engine/core and
# engine/async at most, and nothing includes the start-up steps.
set -euo pipefail
cd "$(dirname "$0")/../src"

rank() {
  case "$1" in
    engine) echo 0 ;; platform) echo 1 ;; framework) echo 2 ;; sdk) echo 2 ;;
    store | services | shell | match3 | meta | characters | story | debug) echo 3 ;;
    app) echo 4 ;; *) echo 9 ;;
  esac
}

status=0
while IFS=: read -r file line text; do
  from=${file%%/*}
  target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$text")
  to=${target%%/*}
  [ -e "$target" ] || continue
  if [ "$from" = sdk ] && [ "$to" != sdk ] && [[ ! "$target" =~ ^engine/(core|async)/ ]]; then
    echo "$file:$line: the SDK may include only engine/core and engine/async, not $target"; status=1
  elif [ "$from" != sdk ] && [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
    echo "$file:$line: $from may not include $target"; status=1
  elif [[ "$target" == shell/startup/* && "$file" != shell/startup/* && "$from" != app ]]; then
    echo "$file:$line: nothing includes the start-up steps ($target)"; status=1
  fi
done < <(grep -rn '#include "' --include='*.h' --include='*.cpp' .| sed 's|^\./||')
exit $status
