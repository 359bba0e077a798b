// Which destroys of a visualization window end the player's loop: a stray
// quit after a stop would end the next module's run on the same thread.
#include "host/vis/close_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// o: the window opened, t: our teardown begins, d: a destroy message.
// The result has one letter per destroy: q when it posts the quit, - when not.
std::string destroysOf(const std::string& events) {
    jk::vis::CloseRule rule;
    std::string quits;
    for (char e : events) {
        if (e == 'o') rule.windowOpened();
        if (e == 't') rule.teardownBegins();
        if (e == 'd') quits += rule.quitOnDestroy() ? 'q' : '-';
    }
    return quits;
}

TEST(CloseRule, OnlyTheUsersCloseOfAnOpenWindowQuits) {
    struct Case {
        const char* events;
        const char* quits;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"od", "q", "the user closed the window"},
        {"otd", "-", "our teardown destroyed it"},
        {"d", "-", "a window that failed while it was being made"},
        {"odd", "q-", "one quit per close, however many destroys follow"},
        {"odtd", "q-", "the stop after a user's close"},
        {"otdod", "-q", "the next start's window is the user's again"},
        {"tod", "q", "a teardown before the open does not outlive it"},
    };
    for (const Case& c : cases) EXPECT_EQ(destroysOf(c.events), c.quits) << c.why;
}

} // namespace
