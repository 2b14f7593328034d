#!/usr/bin/env bash
# Accounts through the real menus: link an e-mail address, log in with it from a second data folder, change and reset
# the password, fetch a support code, and meet the alert of a backend that fails.
source "$(dirname "$0")/journey.sh"
start_backend
# A later launch: the town, with the arrow at the play button once more.
welcome='until "Level" 30
wait 2'

play first <<PLAY
$(first_launch)
tap Settings
until "Account"
tap "Account"
until "Link Email"
tap "Link Email"
tap Email
type ann@example.com
tap Password1
type longenough1
tap Password2
type longenough1
tap Submit
until "Please check your email to finish account creation." 10
tap "OK"
PLAY
page=$(open_mail_link link)
[[ $page == *'<form method="post"'* ]] || { echo "the link mail asks nothing: $page" >&2; exit 1; }
page=$(open_mail_link link --data "")
[[ $page == *"is now linked to your account."* ]] || { echo "the link mail did not link: $page" >&2; exit 1; }

# The second folder starts as a new player, then logs into the linked account; the next start is that account.
play second <<PLAY
$(first_launch)
tap Settings
until "Account"
tap "Account"
until "Log In"
tap "Log In"
until "Current game is not linked to email account, all progress will be lost if you log into another account."
tap "Login"
tap Email
type ann@example.com
tap Password1
type longenough1
tap Submit
until "Login success." 10
tap "OK"
PLAY
account_menu="$welcome
tap Settings
until \"Account\"
tap \"Account\"
until \"ann@example.com\" 10
texts"
first_id=$(play first <<<"$account_menu" | shown_user_id) || exit 1
second_id=$(play second <<<"$account_menu" | shown_user_id) || exit 1
if [ -z "$first_id" ] || [ "$first_id" != "$second_id" ]; then
  echo "the login did not carry the account over: '$first_id' and '$second_id'" >&2
  exit 1
fi
play second <<PLAY
$welcome
tap Settings
until "Account"
tap "Account"
until "ann@example.com" 10
tap "Change Password"
tap Password1
type longenough1
tap Password2
type newpassword2
tap Submit
until "Your password was successfully changed." 10
tap "OK"
tap "Support Code"
until "Support Code: " 10
PLAY

# A forgotten password: the mail's link leads to a page that sets a new one, and a third folder logs in with it.
play third <<PLAY
$(first_launch)
tap Settings
until "Account"
tap "Account"
until "Forgot Password"
tap "Forgot Password"
tap Email
type ann@example.com
tap Submit
until "Please check your email for password resetting instructions." 10
tap "OK"
PLAY
page=$(open_mail_link reset)
[[ $page == *'<form method="post"'* ]] || { echo "the reset link shows no form: $page" >&2; exit 1; }
page=$(open_mail_link reset --data-urlencode password=thirdpassword3 --data-urlencode confirm=thirdpassword3)
[[ $page == *"Log in with ann@example.com and your new password."* ]] || { echo "no new password: $page" >&2; exit 1; }
play third <<PLAY
$welcome
tap Settings
until "Account"
tap "Account"
until "Log In"
tap "Log In"
until "Current game is not linked to email account, all progress will be lost if you log into another account."
tap "Login"
tap Email
type ann@example.com
tap Password1
type thirdpassword3
tap Submit
until "Login success." 10
PLAY
third_id=$(play third <<<"$account_menu" | shown_user_id) || exit 1
[ "$third_id" = "$first_id" ] || { echo "the reset login reached '$third_id', not '$first_id'" >&2; exit 1; }

# A backend that answers every call with an error: the start-up shows the alert, which offers a retry.
play failing --errors-allowed --backend "$backend/broken" <<'PLAY'
until "Accept" 30
tap "Accept"
until "Unable to setup user account." 20
until "Retry"
tap "Retry"
until "Unable to setup user account." 20
PLAY
echo "accounts journey passed"
