#pragma once

#include <QString>

namespace tarnwick {

// Whether a link to `requested`, whose redirects ended on `final`, landed on a login page, as
// sites send a visitor who is not signed in: `final` differs from `requested`, and its path
// ends in a login page ("/login", "/signin", "/sign-in", "/sso", "/auth", "/account/login",
// "/login.php" ...) or its query hands the way back to `requested` ("returnTo=", "next=",
// "redirect=" naming it). A link to a login page itself is no such landing.
bool LandsOnLogin(const QString& requested, const QString& final);

// The reason of a Good link that landed on a login page.
QString LoginText();

}  // namespace tarnwick
