/*
 * Turns the text columns of the native record into types a host can check calls against, and finds
 * rows by hash. A signature is read by cutting the parameter list at its commas and matching each
 * word, then the result word, against fixed tables; an unknown word fails the whole read. Lookups
 * go through one index built over both row arrays, so the pointers handed out stay valid for the
 * whole run.
 */
#include "native_record.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace sim {

namespace {

// The database's type words by how they travel. Anything ending in '*' is an
// address; every word not listed here is unknown.
struct TypeWord {
    const char* word;
    NativeSlot slot;
};

constexpr TypeWord kArgumentTypes[] = {
    {"int", NativeSlot::Whole},     {"Hash", NativeSlot::Whole},   {"Any", NativeSlot::Whole},
    {"Ped", NativeSlot::Whole},     {"Player", NativeSlot::Whole}, {"Entity", NativeSlot::Whole},
    {"Prompt", NativeSlot::Whole},  {"Blip", NativeSlot::Whole},   {"PropSet", NativeSlot::Whole},
    {"BOOL", NativeSlot::Bool},     {"float", NativeSlot::Float},  {"const char*", NativeSlot::Address},
};

struct ResultWord {
    const char* word;
    NativeResultType type;
};

constexpr ResultWord kResultTypes[] = {
    {"void", NativeResultType::None},     {"int", NativeResultType::Whole},       {"Hash", NativeResultType::Whole},
    {"Any", NativeResultType::Whole},     {"Ped", NativeResultType::Whole},       {"Prompt", NativeResultType::Whole},
    {"Blip", NativeResultType::Whole},    {"PropSet", NativeResultType::Whole},   {"BOOL", NativeResultType::Bool},
    {"float", NativeResultType::Float},   {"Vector3", NativeResultType::Vector3},
    {"const char*", NativeResultType::Address},
};

// Indexed by the enum's numeric value, so the order must follow NativeSlot; kResultNames follows
// NativeResultType the same way.
constexpr const char* kSlotNames[] = {"a whole number", "a BOOL (0 or 1)", "a float", "an address"};
constexpr const char* kResultNames[] = {"nothing", "a whole number", "a BOOL", "a float", "a Vector3", "an address"};

// The table is tried first because "const char*" holds a space, which the general pointer rule
// refuses. Leaves slot untouched when it returns false.
bool argumentType(const std::string& word, NativeSlot& slot) {
    for (const TypeWord& type : kArgumentTypes)
        if (word == type.word) return slot = type.slot, true;
    // Out-parameters and other pointers (Entity*, Hash*, int*, BOOL*).
    if (word.size() > 1 && word.back() == '*' && word.find(' ') == std::string::npos) return slot = NativeSlot::Address, true;
    return false;
}

}  // namespace

bool readNativeSignature(const NativeRecord& row, NativeSignature& signature, std::string& problem) {
    signature = NativeSignature{};
    signature.variadic = std::strstr(row.notes, "variadic") != nullptr;
    const std::string parameters = row.parameters;
    size_t start = 0;
    // An empty list gives no parameters. A trailing comma adds none either: "int," yields "int",
    // then start is 4, the size, and the loop ends.
    while (start < parameters.size()) {
        size_t end = parameters.find(',', start);
        if (end == std::string::npos) end = parameters.size();
        const std::string word = parameters.substr(start, end - start);
        start = end + 1;
        // The count is tested first, so a 17th word is refused before it could index past slots.
        if (signature.parameters == kMaxNativeParameters || !argumentType(word, signature.slots[signature.parameters])) {
            problem = "parameter type \"" + word + "\"";
            return false;
        }
        ++signature.parameters;
    }
    // Results need an exact match; unlike arguments, no general pointer rule applies.
    for (const ResultWord& type : kResultTypes)
        if (std::strcmp(row.result, type.word) == 0) {
            signature.result = type.type;
            return true;
        }
    problem = std::string("result type \"") + row.result + "\"";
    return false;
}

// Every row by its hash, made once: the hosts look a row up for every
// native call the plug-in makes.
const NativeRecord* findNativeRecord(uint64_t hash) {
    static const std::unordered_map<uint64_t, const NativeRecord*> rows = [] {
        std::unordered_map<uint64_t, const NativeRecord*> byHash;
        // emplace keeps the first row of a hash, so a bound row wins over an unbound duplicate.
        for (const NativeRecord& row : kNativeRecord) byHash.emplace(row.hash, &row);
        for (const NativeRecord& row : kNativeRecordNotBound) byHash.emplace(row.hash, &row);
        return byHash;
    }();
    const auto found = rows.find(hash);
    return found == rows.end() ? nullptr : found->second;
}

int firstGameBuildOf(const NativeRecord& row) {
    const char* since = std::strstr(row.notes, "since build ");
    // atoi stops at the first non-digit: "since build 1355; the database" gives 1355.
    return since ? std::atoi(since + std::strlen("since build ")) : 0;
}

const char* nativeSlotName(NativeSlot slot) { return kSlotNames[static_cast<int>(slot)]; }

const char* nativeResultTypeName(NativeResultType type) { return kResultNames[static_cast<int>(type)]; }

}  // namespace sim
