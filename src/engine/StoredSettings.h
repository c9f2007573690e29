#pragma once
// Values kept from one run to the next, by text key: booleans, integers,
// floats and texts. Everything is held as text; the file is an XML document
// in the user's data directory, replaced atomically on flush. Another copy
// of the game may share the directory: a flush merges with what is on disk
// instead of writing over it.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qe {

class StoredSettings {
public:
    // The process-wide store, loaded from the file on first use.
    static StoredSettings* inst();

    // Directory for the settings file and other per-user data (the service
    // file of the desktop host lives beside it). Call before first use of
    // inst(); the default is $XDG_DATA_HOME/quovana, else
    // ~/.local/share/quovana. Created on demand.
    static void setDataDirectory(const std::string& directory);
    static std::string dataDirectory();
    static constexpr const char* kFileName = "settings.xml";

    // Stored as "true"/"false"; read back true only for exactly "true".
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);

    // Stored in decimal; a text that is not a whole number reads as the default.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);

    // Stored with "%f"; read by parsing the text as a decimal number.
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    void setFloatForKey(const std::string& key, float value);

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return m_values.count(key) != 0; }

    using Values = std::map<std::string, std::string>;

    // Writes every value to the file: a temporary file in the same
    // directory, fsync, then rename over the old one, so a crash leaves the
    // old file or the new one, never a mix. Under the data directory's lock
    // it first reads the file again and merges: a key set here since the
    // last read or flush takes this copy's value, every other key the
    // file's, and then each merge rule has its say. Afterwards the values in
    // memory are the merged ones. False (logged) on failure, and nothing in
    // memory changes.
    bool flush();

    // Memory only: values change as ever, but flush writes nothing (a run
    // that only views a screen must leave the player's file alone).
    void setMemoryOnly(bool memoryOnly) { m_bMemoryOnly = memoryOnly; }
    bool isMemoryOnly() const { return m_bMemoryOnly; }

    // Why nothing stored lasts past this run ("" while it does): the data
    // folder cannot be written, or a browser keeps nothing. The main menu
    // tells the player.
    void setNotKeptReason(const std::string& why) { m_strNotKept = why; }
    const std::string& notKeptReason() const { return m_strNotKept; }

    // A merge rule for keys whose values combine rather than replace each
    // other (the best scores of both copies, a flag set in either). It gets
    // the values as last read or flushed (base), this copy's (mine), the
    // file's (disk) and the merge so far, which it may change. Rules are
    // kept by name; setting one again replaces it.
    using MergeRule = std::function<void(const Values& base, const Values& mine, const Values& disk, Values& merged)>;
    void setMergeRule(const std::string& name, MergeRule rule);

    // The keys this game writes: always kept. Any other key in the file (one
    // a newer copy of the game may write) is kept too, up to kMaxOtherKeys
    // of them (the first in key order); a file stuffed with keys no copy of
    // the game wrote would cost every start its parse and every flush its
    // rewrite. Give them before the first use of inst().
    static void addKnownKeys(const std::vector<std::string>& keys);
    static constexpr std::size_t kMaxOtherKeys = 64;

    // Forgets everything in memory and reads the file again (tests, and a
    // change of data directory).
    void reload();

    const std::string& filePath() const { return m_strPath; }

    // Shared by every file we replace atomically (see replaceDataFile).
    static bool writeFileAtomically(const std::string& path, const std::string& contents);

private:
    StoredSettings() = default;
    void load();
    void set(const std::string& key, std::string value);

    Values m_values;
    Values m_base;                     // as the file was at the last read or flush
    std::set<std::string> m_sChanged;  // keys set since then
    std::map<std::string, MergeRule> m_mergeRules;
    std::string m_strPath;
    std::string m_strNotKept;
    bool m_bMemoryOnly = false;
};

}  // namespace qe
