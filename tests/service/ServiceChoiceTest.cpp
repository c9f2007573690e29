// Which service the game talks to: the command line, then the environment,
// then the stored setting; "none" or nothing is the local profile alone,
// and an address that is not http(s) is refused with a warning.
#include <gtest/gtest.h>

#include "app/ServiceChoice.h"

namespace {

TEST(ServiceChoice, CommandLineThenEnvironmentThenSetting) {
    struct Case {
        bool given;
        const char* commandLine;
        const char* environment;
        const char* setting;
        const char* chosen;
        bool warned;
    };
    const Case cases[] = {
        {false, "", nullptr, "", "", false},
        {false, "", nullptr, "http://setting.test", "http://setting.test", false},
        {false, "", "http://env.test/", "http://setting.test", "http://env.test", false},
        {false, "", "", "https://setting.test", "https://setting.test", false},  // an empty variable is none
        {true, "http://cli.test:8480", "http://env.test", "http://setting.test", "http://cli.test:8480", false},
        {true, "none", "http://env.test", "", "", false},  // --service none: the local profile, whatever else says
        {true, "ftp://cli.test", nullptr, "", "", true},
        {false, "", "http://", "", "", true},
        {false, "", nullptr, "http://bad host", "", true},
        {false, "", nullptr, "file:///etc/passwd", "", true},
    };
    for (const Case& c : cases) {
        std::string warning;
        EXPECT_EQ(app::chooseServiceUrl(c.given, c.commandLine, c.environment, c.setting, warning), c.chosen)
            << c.commandLine << " | " << (c.environment ? c.environment : "(unset)") << " | " << c.setting;
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
    }
}

}  // namespace
