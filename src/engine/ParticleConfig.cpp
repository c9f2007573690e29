/*
 * Turns a particle plist into a ParticleConfig. Tables pair the file's keys with member pointers,
 * so most fields are read by a few loops; the count, emitter type and blend factors have rules of
 * their own. Range checks on the lifespans and duration follow, and the texture path is resolved
 * last. Bad values do not fail the load: they are replaced, and most are gathered in one list that
 * is logged at the end.
 */
#include "engine/ParticleConfig.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/PropertyList.h"

namespace qe {

namespace {

// A plain float setting needs only a row here: the key as the file spells it and the field it
// fills.
struct FloatKey {
    const char* key;
    float ParticleConfig::*field;
};

constexpr FloatKey kFloatKeys[] = {
    {"angle", &ParticleConfig::angle},
    {"angleVariance", &ParticleConfig::angleVariance},
    {"duration", &ParticleConfig::duration},
    {"particleLifespan", &ParticleConfig::particleLifespan},
    {"particleLifespanVariance", &ParticleConfig::particleLifespanVariance},
    {"startParticleSize", &ParticleConfig::startParticleSize},
    {"startParticleSizeVariance", &ParticleConfig::startParticleSizeVariance},
    {"finishParticleSize", &ParticleConfig::finishParticleSize},
    {"finishParticleSizeVariance", &ParticleConfig::finishParticleSizeVariance},
    {"rotationStart", &ParticleConfig::rotationStart},
    {"rotationStartVariance", &ParticleConfig::rotationStartVariance},
    {"rotationEnd", &ParticleConfig::rotationEnd},
    {"rotationEndVariance", &ParticleConfig::rotationEndVariance},
    {"speed", &ParticleConfig::speed},
    {"speedVariance", &ParticleConfig::speedVariance},
    {"radialAcceleration", &ParticleConfig::radialAcceleration},
    {"radialAccelVariance", &ParticleConfig::radialAccelVariance},
    {"tangentialAcceleration", &ParticleConfig::tangentialAcceleration},
    {"tangentialAccelVariance", &ParticleConfig::tangentialAccelVariance},
    {"maxRadius", &ParticleConfig::maxRadius},
    {"maxRadiusVariance", &ParticleConfig::maxRadiusVariance},
    {"minRadius", &ParticleConfig::minRadius},
    {"rotatePerSecond", &ParticleConfig::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleConfig::rotatePerSecondVariance},
};

// The prefix is completed with Red, Green, Blue or Alpha, so "startColorRed" fills startColor.r.
struct ColorKey {
    const char* prefix;
    ParticleColor ParticleConfig::*field;
};

constexpr ColorKey kColorKeys[] = {
    {"startColor", &ParticleConfig::startColor},
    {"startColorVariance", &ParticleConfig::startColorVariance},
    {"finishColor", &ParticleConfig::finishColor},
    {"finishColorVariance", &ParticleConfig::finishColorVariance},
};

// The axis is added in lower case, as in "gravityx".
struct PointKey {
    const char* prefix;  // + "x" / "y"
    Point ParticleConfig::*field;
};

constexpr PointKey kPointKeys[] = {
    {"sourcePosition", &ParticleConfig::sourcePosition},
    {"sourcePositionVariance", &ParticleConfig::sourcePositionVariance},
    {"gravity", &ParticleConfig::gravity},
};

// Takes the number before it is cast, so a fraction such as 770.5 is refused instead of being cut
// to 770. NaN fails every comparison and is refused too.
bool isKnownBlendFactor(double value) {
    // ZERO, ONE, and SRC_COLOR .. SRC_ALPHA_SATURATE.
    return value == 0.0 || value == 1.0 || (value >= 768.0 && value <= 776.0 && value == std::floor(value));
}

// Collects the names of corrected fields for one log line.
struct Corrections {
    std::string m_strList;
    void add(const std::string& field) {
        // Tested before adding, so the last name may carry the list past 200 characters; later
        // ones are dropped from the log line, though their fields are still corrected.
        if (m_strList.size() > 200) return;
        if (!m_strList.empty()) m_strList += ", ";
        m_strList += field;
    }
};

// Reads a finite float; anything else becomes 0 (and is noted).
void readFloat(const PlistValue& dict, const std::string& key, float& field, Corrections& corrections) {
    const PlistValue* value = dict.get(key);
    // An absent key is no error: the field keeps its default and nothing is noted.
    if (!value) return;
    // The NaN fallback sends a value that is not a number down the same path as a number that is
    // not finite.
    const double number = value->asDouble(std::nan(""));
    const float f = static_cast<float>(number);
    if (std::isfinite(f)) {
        field = f;
    } else {
        field = 0.0f;
        corrections.add(key);
    }
}

}  // namespace

bool loadParticleConfig(const std::string& name, ParticleConfig& out) {
    // Done before the file is opened, so a failed load leaves the defaults and not the settings of
    // an earlier effect.
    out = ParticleConfig();
    PlistValue root;
    if (!readPropertyList(name, root)) return false;  // logged
    if (!root.isDict()) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Particle file %s is not a dictionary", name.c_str());
        return false;
    }

    Corrections corrections;
    for (const FloatKey& k : kFloatKeys) readFloat(root, k.key, out.*k.field, corrections);
    for (const ColorKey& k : kColorKeys) {
        const std::string prefix = k.prefix;
        ParticleColor& color = out.*k.field;
        readFloat(root, prefix + "Red", color.r, corrections);
        readFloat(root, prefix + "Green", color.g, corrections);
        readFloat(root, prefix + "Blue", color.b, corrections);
        readFloat(root, prefix + "Alpha", color.a, corrections);
    }
    for (const PointKey& k : kPointKeys) {
        const std::string prefix = k.prefix;
        Point& point = out.*k.field;
        readFloat(root, prefix + "x", point.x, corrections);
        readFloat(root, prefix + "y", point.y, corrections);
    }

    if (const PlistValue* value = root.get("maxParticles")) {
        const double count = value->asDouble(0.0);  // designers write it as a real
        // Written as a negated test so that NaN, for which every comparison is false, counts as
        // too small; it must not reach the cast to int. A count of 0 becomes 1 and 20000 becomes
        // 10000, both noted, while 250.7 is cut to 250 without a note.
        if (!(count >= ParticleConfig::kMinParticles && count <= ParticleConfig::kMaxParticles))
            corrections.add("maxParticles");
        if (!(count >= ParticleConfig::kMinParticles))
            out.maxParticles = ParticleConfig::kMinParticles;
        else if (count > ParticleConfig::kMaxParticles)
            out.maxParticles = ParticleConfig::kMaxParticles;
        else
            out.maxParticles = static_cast<int>(count);
    }
    if (const PlistValue* value = root.get("emitterType")) {
        // The fallback of -1 matches neither type, so a value that is not a number is noted and
        // leaves the default, as 0.5 or 2 would.
        const double type = value->asDouble(-1.0);
        if (type == 0.0 || type == 1.0)
            out.emitterType = static_cast<EmitterType>(static_cast<int>(type));
        else
            corrections.add("emitterType");
    }
    const struct {
        const char* key;
        int ParticleConfig::*field;
    } blendKeys[] = {{"blendFuncSource", &ParticleConfig::blendFuncSource},
                     {"blendFuncDestination", &ParticleConfig::blendFuncDestination}};
    // Each factor is judged alone: one may come from the file while the other stays at its
    // default.
    for (const auto& k : blendKeys) {
        const PlistValue* value = root.get(k.key);
        if (!value) continue;
        const double factor = value->asDouble(-1.0);
        if (isKnownBlendFactor(factor))
            out.*k.field = static_cast<int>(factor);
        else
            corrections.add(k.key);
    }

    // Must follow the table loops. They have already turned NaN into 0, so a plain comparison is
    // enough here.
    if (out.particleLifespan < 0.0f) {
        out.particleLifespan = 0.0f;
        corrections.add("particleLifespan");
    }
    if (out.particleLifespanVariance < 0.0f) {
        out.particleLifespanVariance = 0.0f;
        corrections.add("particleLifespanVariance");
    }
    // Not noted as a correction: -0.5 quietly becomes -1, while 0 stays 0. A duration that was not
    // finite is already 0 by now.
    if (out.duration < 0.0f && out.duration != -1.0f) out.duration = -1.0f;  // any negative means for ever

    const std::string texture = root.getString("textureFileName");
    if (!texture.empty()) {
        // For "fx/fire.plist" naming "spark.png" the result is "fx/spark.png". An image path that
        // starts with a slash, or a plist name without a directory, leaves the image name as it
        // is.
        const size_t slash = name.rfind('/');
        out.textureFileName =
            texture.front() == '/' || slash == std::string::npos ? texture : name.substr(0, slash + 1) + texture;
    }

    if (!corrections.m_strList.empty())
        logPrint(LogPriority::Warn, kDefaultLogTag, "Particle file %s: corrected %s", name.c_str(),
                 corrections.m_strList.c_str());
    return true;
}

}  // namespace qe
