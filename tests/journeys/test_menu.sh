#!/usr/bin/env bash
# The test menu of a development run, through the real screens: every page from the main menu's test button, each
# button that neither ends nor hangs the game nor uses up its memory, checked by what it changes; forgetting the
# player's identity last, which ends its run.
source "$(dirname "$0")/journey.sh"
start_backend

{ first_launch; cat <<'PLAY'
wait 4
tap Test
until "Test menu" 2
until "Is Production: False" 1
until "Is Development Build: True" 1
# The information pages, and the way back from each: the close button, or the back key.
tap "Detailed Debug Info"
until "Orvel App: larkhaven" 1
until "Orvel Version: " 1
until "Device Model: " 1
until "GitHash: " 1
tap 500 40
tap "Alert Window Example"
tap "Alert Pop up"
until "this is a message to the user" 1
tap "OK"
tap "Question Pop up"
until "this is a message to the user" 1
tap "No"
back
tap "Local Notifications"
tap "Ask For Notification Permission"
until "GetDeviceAuthorizationStatus:Authorized" 1
tap "Schedule Notification"
until "Background the app to see it." 1
tap "OK"
tap "Schedule Notification"
tap "OK"
pause
resume
# The queue overlay shows the background and resume runs for a second, over everything.
wait 1.5
back
tap "Memory"
tap "Unload Unused Resources"
tap "ClearMenuUnusedResourceCache"
until "Memory In Use After Collection: " 1
until "TotalAllocatedMemory: " 1
until "ManagedHeapSize: " 1
back
# The crash triggers that the game survives: a logged error, three failures and the reports.
tap "Crash Reporting"
until "CrashReport Enabled: True" 1
tap "InvokeLogError"
tap "InvokeNullReferenceException"
tap "InvokeBoundsException"
tap "InvokeThrowException"
tap "InvokeCrashReportNotify"
tap "InvokeCrashReportBreadcrumbCrumbA"
tap "InvokeCrashReportBreadcrumbB"
tap "InvokeCrashReportBreadcrumbCWithParams"
until "CrashReport Enabled: True" 1
back
# The parameter records, each in an alert.
tap "Parameter Examples"
tap "GetParameter<Currency>("
until "Currency: diamond" 1
tap "OK"
tap "GetParameters<Currency>"
until "Pearls" 1
tap "OK"
tap "GetKeyValueParameter<CurrencyParameters>"
until "PremiumCurrency: " 1
tap "OK"
tap "GetParameters<ExampleArrays>"
until "ShortArray:" 1
tap "OK"
tap "GetParameters<ExampleMaps>"
until "StringStringMapDict:" 1
tap "OK"
tap "GetParameters<ExampleVectors>"
until "IntegerVectorExample:" 1
tap "OK"
back
# The store: an item, a random reward, a new name and a level, each through the backend.
tap "Quaywright"
until "QW Online" 1
until "Player:Inventory:Riflemen 0" 1
tap "Player:AddItems:rifleman"
until "Player:Inventory:Riflemen 1" 10
tap "Player:AddRandomReward"
tap "Player:ChangeName"
until "Player:Profile:Level 1" 10
tap "Player:LevelUp"
until "Player:Profile:Level 2" 10
texts
back
# The locales: the menu's own title, the test string and the analytics' game language follow the switch.
tap "Localization"
until "Current Locale: English" 1
until "Hello World!" 1
tap "Français"
until "Current Locale: Français" 1
until "Bonjour le monde !" 1
until "Menu de test" 1
back
tap "Data Logging"
until "game language: fr" 1
until "min events before batching: 20" 1
until "max time before batching: 300s" 1
until "User ID temporary? No" 1
until "Install Date: " 1
tap "Turn sending OFF"
until "Sending to server is OFF" 1
tap "Log 1 event"
tap "Log 10 events"
wait 1
tap "Turn sending ON"
until "Sending to server is ON" 1
tap "Send all now"
until "# forced batchings: 1" 10
until "# batches sent: 1" 10
texts
back
tap "Localization"
tap "English"
until "Test menu" 1
back
# The player's identity: its page, and a logout that the backend confirms.
tap "User ID: "
until "Login Type: HashRandom" 1
until "Temporary ID: temp_user_id-" 1
until "AttributionId: TBD" 1
tap "Invalidate Session Token"
until "Success" 10
tap "OK"
quit
PLAY
} | play menu --errors-allowed -- --dev >"$work/menu.txt"
log=$(ls "$work"/menu.*.log)
for line in "Confirm Pressed" "Decline Pressed" "CrashUtil Call to the error log for testing." \
  "This is a test exception." '"Proofmeadow!" handed to the system' "Logged out of user session."; do
  grep -qF "$line" "$log" || { echo "the log lacks \"$line\"" >&2; exit 1; }
done
# The only errors are those that the crash page raised on purpose.
if grep '^error' "$log" | grep -vqE 'CrashUtil Call to the error log|NullReference|out of range|array::at|This is a test exception|Test error'; then
  echo "the run logged other errors:" >&2
  grep '^error' "$log" >&2
  exit 1
fi
grep -qE '^"PName [0-9]+"$' "$work/menu.txt" || { echo "the new name did not show" >&2; exit 1; }
# The random reward is one of three items.
[ "$(grep -cE '^"Player:Inventory:[abc] 1"$' "$work/menu.txt")" -eq 1 ] || { echo "the random reward went wrong" >&2; exit 1; }
# The eleven events logged while sending was off went out with the forced batch.
grep -qE '^"# sent: (1[1-9]|[2-9][0-9])"$' "$work/menu.txt" || { echo "the logged events were not sent" >&2; exit 1; }

# Forgetting the identity ends the run; the next one is a new player on the same device.
[ -e "$work/menu/com.quillbrook.core/userid.json" ] || { echo "there was no identity to forget" >&2; exit 1; }
play menu -- --dev <<'PLAY'
until "Level" 30
wait 2
tap Test
tap "User ID: "
tap "Delete User Identifiers & Quit"
wait 1
PLAY
[ ! -e "$work/menu/com.quillbrook.core/userid.json" ] || { echo "the identity was not forgotten" >&2; exit 1; }
echo "test-menu journey passed"
