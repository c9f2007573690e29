#pragma once
// The ordered registry of tuning variables. It lists the variables it is
// given, in the order given, and owns none of them (GameGlobal owns its
// members). Game code reads values straight from GameGlobal's members;
// looking up by name is for tools and tests.

#include <memory>
#include <string>
#include <vector>

#include "config/GVar.h"

namespace qov {

class Global {
public:
    Global();
    virtual ~Global();
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    // The first variable, in registration order, whose name equals name
    // byte for byte (case counts), or null.
    GVar* Find(const std::string& name) const;
    // Null when index, taken as unsigned, is not below the count (so a
    // negative index is null too).
    GVar* GetVariable(int index) const;
    int GetCount() const { return static_cast<int>(m_vVars.size()); }

    // Copy the name or the description at index into out; an index out of
    // range empties out.
    void GetName(int index, std::string& out) const;
    void GetDescription(int index, std::string& out) const;

    // The tuning values are compiled in: Load forms the file's path and
    // changes nothing, so a stray file can never alter the game; Save
    // prepares every line and stores it nowhere. Both return true.
    bool Load(const std::string& fileName);
    bool Save(const std::string& fileName);

    // Every registered variable's line, in registration order, appended to
    // out: the text a tuning file would hold.
    void WriteValues(std::string& out) const;
    // The directory text, a backslash and the file name.
    std::string GetFilePath(const std::string& fileName) const;

protected:
    void Register(GVar& variable) { m_vVars.push_back(&variable); }

private:
    std::vector<GVar*> m_vVars;                       // registration order; not owned
    std::unique_ptr<const std::string> m_pDirectory;  // empty, never changed
};

}  // namespace qov
