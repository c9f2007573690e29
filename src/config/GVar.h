#pragma once
// A named tuning variable: its value, a one-line description and a type
// tag, able to format itself as one line of the tuning file. The three
// concrete kinds (GInt, GFloat, GBool) are small enough to live here too.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Ref.h"

namespace qov {

// GameGlobal holds its variables as members, not through references: such a
// variable keeps its creator's reference and is never released.
class GVar : public qe::Ref {
public:
    enum eTypes {
        kTypeInt = 0,
        // 1 is held by no variable.
        kTypeFloat = 2,
        kTypeBool = 3,
    };

    GVar(const std::string& name, const std::string& description, eTypes type);

    // The value stays as it is: tuning values are compiled in.
    virtual bool ReadValue(const std::string& text) = 0;
    // Appends this variable's line of the tuning file to text.
    virtual bool WriteValue(std::string& text) const = 0;

    const std::string& GetName() const { return *m_pName; }
    const std::string& GetDescription() const { return *m_pDescription; }
    eTypes GetType() const { return m_eType; }

protected:
    // printf-style line format with three fields: name, value, description.
    void AppendLine(std::string& text, const char* format, ...) const __attribute__((format(printf, 3, 4)));

private:
    std::unique_ptr<const std::string> m_pName;         // own copy, for the variable's whole life
    std::unique_ptr<const std::string> m_pDescription;  // own copy likewise
    eTypes m_eType;
};

class GInt : public GVar {
public:
    GInt(const std::string& name, const std::string& description, std::int32_t value)
        : GVar(name, description, kTypeInt), m_iValue(value) {}

    bool ReadValue(const std::string& text) override;
    // "%s\t%d\t%s\n"
    bool WriteValue(std::string& text) const override;

    std::int32_t m_iValue;
};

class GFloat : public GVar {
public:
    GFloat(const std::string& name, const std::string& description, float value)
        : GVar(name, description, kTypeFloat), m_fValue(value) {}

    bool ReadValue(const std::string& text) override;
    // "%s\t%f\t%s\n": six decimals, 7.5 is written 7.500000.
    bool WriteValue(std::string& text) const override;

    float m_fValue;
};

class GBool : public GVar {
public:
    GBool(const std::string& name, const std::string& description, bool value)
        : GVar(name, description, kTypeBool), m_bValue(value) {}

    bool ReadValue(const std::string& text) override;
    // "%s\t%b\t%s\n", the value written as the digit 0 (false) or 1 (true).
    bool WriteValue(std::string& text) const override;

    bool m_bValue;
};

}  // namespace qov
