// Where settings and scores go when no --data-dir is given: the rule the
// README and --help describe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/StoredSettings.h"

namespace {

// Changes the process's environment and the shared data directory, so everything touched is saved
// before each test and put back after it.
class DataDirectoryRule : public ::testing::Test {
protected:
    void SetUp() override {
        // Read first, because the next call replaces it.
        m_previous = qe::StoredSettings::dataDirectory();
        qe::StoredSettings::setDataDirectory("");
        m_xdg = saved("XDG_DATA_HOME");
        m_home = saved("HOME");
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", m_xdg);
        restore("HOME", m_home);
        qe::StoredSettings::setDataDirectory(m_previous);
    }
    // Empty optional means the variable was not set at all, which is different from being set to
    // an empty text.
    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            // A variable that was unset must be removed again, not left behind as an empty one.
            unsetenv(name);
        }
    }
    // Here nullptr means unset, which lets the table below tell that case from an empty value.
    static void set(const char* name, const char* value) {
        restore(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

private:
    std::string m_previous;
    std::optional<std::string> m_xdg, m_home;
};

TEST_F(DataDirectoryRule, XdgThenHomeThenTheCurrentDirectory) {
    const struct {
        const char* xdg;
        const char* home;
        const char* directory;
    } cases[] = {
        {"/data", "/home/p", "/data/quovana"},
        {"relative", "/home/p", "/home/p/.local/share/quovana"},  // XDG paths must be absolute
        {"", "/home/p", "/home/p/.local/share/quovana"},
        {nullptr, "/home/p", "/home/p/.local/share/quovana"},
        {nullptr, "", "quovana-data"},
        {nullptr, nullptr, "quovana-data"},
        {"relative", nullptr, "quovana-data"},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // The environment changes from case to case, so the directory must be worked out anew on
        // each call.
        EXPECT_EQ(qe::StoredSettings::dataDirectory(), c.directory)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
