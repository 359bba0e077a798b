// Which destroys of a visualization window, and which closes the user asks
// for, end the player's loop: a stray quit after a stop would end the next
// module's run on the same thread.
#include "host/vis/close_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// o: the window opened, t: our teardown begins, d: a destroy message, c: a
// close the user asks for that leaves the window standing. The result has one
// letter per destroy or close: q when it posts the quit, - when not.
std::string quitsOf(const std::string& events) {
    jk::vis::CloseRule rule;
    std::string quits;
    for (char e : events) {
        if (e == 'o') rule.windowOpened();
        if (e == 't') rule.teardownBegins();
        if (e == 'd') quits += rule.quitOnDestroy() ? 'q' : '-';
        if (e == 'c') quits += rule.quitOnClose() ? 'q' : '-';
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
        {"occ", "q-", "one quit however often the user asks to close"},
        {"ocd", "q-", "a destroy after the user's close"},
    };
    for (const Case& c : cases) EXPECT_EQ(quitsOf(c.events), c.quits) << c.why;
}

} // namespace
