// The entry of every test program. Each run gets a home and a suite root of its
// own under the temporary folder, set before any test or library reads them, so
// no test reads or writes the user's folders (saved signers, settings, work
// files) and a test run after a real session sees none of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateHome {
public:
    PrivateHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zn-test-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_dir = pattern;
        Set("HOME", "home");
        Set("XDG_CONFIG_HOME", "home/.config");
        Set("XDG_DATA_HOME", "home/.local/share");
        Set("XDG_CACHE_HOME", "home/.cache");
        Set("XDG_STATE_HOME", "home/.local/state");
        Set("ZORVAN_ROOT", "root");
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    void Set(const char* variable, const char* below) {
        const std::filesystem::path path = m_dir / below;
        std::filesystem::create_directories(path);
        setenv(variable, path.c_str(), 1);
    }
    std::filesystem::path m_dir;
};

} // namespace

int main(int argc, char** argv) {
    PrivateHome home;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
