/*
 * Keeps pointers to variables in the order they were registered and serves them by name, by
 * position or as text. Lookups scan or index that one list, and WriteValues walks it, letting each
 * variable append its own line.
 */
#include "config/Global.h"

#include <cstdio>

namespace qov {

Global::Global() : m_pDirectory(std::make_unique<const std::string>()) {}

// GameGlobal's members are destroyed before this base, so the list's pointers are already dead
// here and must not be followed.
Global::~Global() = default;

GVar* Global::Find(const std::string& name) const {
    for (GVar* variable : m_vVars)
        if (variable && variable->GetName() == name) return variable;
    return nullptr;
}

GVar* Global::GetVariable(int index) const {
    // As unsigned, -1 becomes 4294967295, so a single comparison rejects both ends.
    const auto position = static_cast<unsigned>(index);
    return position < m_vVars.size() ? m_vVars[position] : nullptr;
}

void Global::GetName(int index, std::string& out) const {
    if (static_cast<unsigned>(index) >= m_vVars.size()) {
        out.clear();
        return;
    }
    // A null entry would leave out as it was, whereas a bad index empties it.
    if (const GVar* variable = m_vVars[static_cast<unsigned>(index)]) out = variable->GetName();
}

void Global::GetDescription(int index, std::string& out) const {
    if (static_cast<unsigned>(index) >= m_vVars.size()) {
        out.clear();
        return;
    }
    if (const GVar* variable = m_vVars[static_cast<unsigned>(index)]) out = variable->GetDescription();
}

std::string Global::GetFilePath(const std::string& fileName) const {
    return *m_pDirectory + "\\" + fileName;  // "%s\\%s"
}

bool Global::Load(const std::string& fileName) {
    // The path is all Load prepares: the file is never opened.
    [[maybe_unused]] const std::string path = GetFilePath(fileName);
    return true;
}

bool Global::Save(const std::string& fileName) {
    [[maybe_unused]] const std::string path = GetFilePath(fileName);
    std::string text;
    WriteValues(text);
    return true;
}

void Global::WriteValues(std::string& out) const {
    for (const GVar* variable : m_vVars)
        if (variable) variable->WriteValue(out);
}

}  // namespace qov
