#pragma once

#include "testsupport/Browser.h"

// The phones' page as a player works it in a browser, by its elements' ids.

// The room's code typed into its field.
inline bool typeCode(BrowserPage &page, const QString &code)
{
    return page.tap("#code-input") && page.type(code);
}

// The code sent, the team's button tapped once the teams have come, and the team's button
// screen up.
inline bool chooseTeam(BrowserPage &page, int team)
{
    const QString button = QStringLiteral("#team-list button:nth-child(%1)").arg(team);
    return page.tap("#code-send") &&
           QTest::qWaitFor([&] { return page.visible(button); }, DevTools::waitMs) &&
           page.tap(button) &&
           QTest::qWaitFor([&] { return page.visible("#press"); }, DevTools::waitMs);
}
