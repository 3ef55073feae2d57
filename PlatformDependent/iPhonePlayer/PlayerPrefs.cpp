// Player preferences, kept in one store file that is written whole and replaced.
#include "Runtime/Platform/PlayerPrefs.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/UTF8.h"

namespace
{
    // The store file: "VPRF", version, entry count, then per entry its type byte, the key
    // (length and bytes) and the value (int32, float32, or length and bytes); little-endian.
    const char kMagic[4] = { 'V', 'P', 'R', 'F' };
    const uint32_t kFormatVersion = 1;
    // These numbers are written into the store file, so changing one would make existing files
    // unreadable or misread.
    const uint8_t kTypeInt = 1;
    const uint8_t kTypeFloat = 2;
    const uint8_t kTypeString = 3;
    // A store file beyond this is not read: preferences are small, and the file is outside data.
    const int64_t kMaxStoreFileSize = 64 * 1024 * 1024;

    // Only the member that matches the type carries the value; the others keep their defaults.
    struct Value
    {
        uint8_t type = kTypeInt;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string text;
    };

    // The store in memory and its standing towards the file: loaded says that the file has been
    // tried, dirty that memory holds changes not yet written. There is no lock around it.
    struct PrefsState
    {
        std::map<std::string, Value> values;
        std::string pathOverride;
        bool loaded = false;
        bool dirty = false;
    };
    PrefsState g_Prefs;

    bool IsUTF8(const std::string& text)
    {
        // For example, a lone byte 0xC3 needs a continuation byte; the added space is not one, so
        // the text is refused.
        dynamic_array<uint16_t> units;
        if (text.empty())
            return true;
        // A sequence cut off at the end converts "successfully"; compare against a completed text.
        if (!ConvertUTF8ToUTF16String(text + " ", units))
            return false;
        return units.size() > 0;
    }

    // Lowest byte first on every machine: 0x01020304 is stored as 04 03 02 01.
    void PutU32(std::string& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }

    // Reads forward through a text it only refers to, which must outlive it. A failed read clears
    // ok for good and returns zero or an empty text, so callers can check after several reads. The
    // offset never passes the size, which keeps the subtractions below from wrapping.
    struct Reader
    {
        const std::string& data;
        size_t offset = 0;
        bool ok = true;

        uint32_t U32()
        {
            if (data.size() - offset < 4) { ok = false; return 0; }
            uint32_t v = 0;
            // The step through uint8_t prevents sign extension: a byte 0xFF held in a signed char
            // would otherwise set all higher bits too.
            for (int i = 0; i < 4; ++i)
                v |= static_cast<uint32_t>(static_cast<uint8_t>(data[offset + i])) << (8 * i);
            offset += 4;
            return v;
        }
        uint8_t U8()
        {
            if (data.size() - offset < 1) { ok = false; return 0; }
            return static_cast<uint8_t>(data[offset++]);
        }
        std::string Text()
        {
            const uint32_t length = U32();
            // The length is compared with what remains, not added to the offset, so a huge length
            // in a damaged file cannot overflow.
            if (!ok || data.size() - offset < length) { ok = false; return std::string(); }
            std::string text = data.substr(offset, length);
            offset += length;
            return text;
        }
    };

    // Parses the store file; false (and nothing stored) on damaged data.
    bool ParseStore(const std::string& data, std::map<std::string, Value>& values)
    {
        // The smallest store is 12 bytes: the magic, the version and an entry count of zero.
        if (data.size() < 12 || std::memcmp(data.data(), kMagic, 4) != 0)
            return false;
        Reader reader{ data, 4 };
        if (reader.U32() != kFormatVersion)
            return false;
        // No memory is reserved from this number. An exaggerated count ends the loop at the first
        // read past the data.
        const uint32_t count = reader.U32();
        std::map<std::string, Value> parsed;
        for (uint32_t i = 0; i < count && reader.ok; ++i)
        {
            Value value;
            value.type = reader.U8();
            std::string key = reader.Text();
            if (!reader.ok)
                break;
            if (value.type == kTypeInt)
                value.intValue = static_cast<int32_t>(reader.U32());
            else if (value.type == kTypeFloat)
            {
                const uint32_t bits = reader.U32();
                // Copies the bit pattern, so every float, NaN included, comes back as it was
                // saved.
                std::memcpy(&value.floatValue, &bits, sizeof bits);
            }
            else if (value.type == kTypeString)
                value.text = reader.Text();
            else
                return false;
            if (!reader.ok || !IsUTF8(key) || (value.type == kTypeString && !IsUTF8(value.text)))
                return false;
            // If a key appears twice, the later entry wins.
            parsed[key] = value;
        }
        // Bytes left over after the last entry count as damage as well.
        if (!reader.ok || reader.offset != data.size())
            return false;
        // The caller's map changes only here, once the whole file has been accepted.
        values.swap(parsed);
        return true;
    }

    // The map is sorted by key, so equal contents give equal bytes. One integer under the key "a"
    // takes 12 bytes of header and 1 + 4 + 1 + 4 of entry, 22 in all.
    std::string SerializeStore(const std::map<std::string, Value>& values)
    {
        std::string out(kMagic, 4);
        PutU32(out, kFormatVersion);
        PutU32(out, static_cast<uint32_t>(values.size()));
        for (const auto& entry : values)
        {
            out.push_back(static_cast<char>(entry.second.type));
            PutU32(out, static_cast<uint32_t>(entry.first.size()));
            out += entry.first;
            if (entry.second.type == kTypeInt)
                PutU32(out, static_cast<uint32_t>(entry.second.intValue));
            else if (entry.second.type == kTypeFloat)
            {
                uint32_t bits = 0;
                std::memcpy(&bits, &entry.second.floatValue, sizeof bits);
                PutU32(out, bits);
            }
            else
            {
                PutU32(out, static_cast<uint32_t>(entry.second.text.size()));
                out += entry.second.text;
            }
        }
        return out;
    }

    // Every access goes through here, so the file is read on first use.
    std::map<std::string, Value>& Values()
    {
        if (!g_Prefs.loaded)
        {
            // Set before reading, so a damaged file is tried and reported once and the store then
            // starts empty. A missing file also gives an empty store, but without an error.
            g_Prefs.loaded = true;
            g_Prefs.dirty = false;
            g_Prefs.values.clear();
            const std::string path = PlayerPrefs::GetStorePath();
            if (IsFileCreated(path))
            {
                std::string data;
                const int64_t length = GetFileLength(path);
                // The size is checked first, so an oversized file is not brought into memory.
                if (length > kMaxStoreFileSize || !ReadStringFromFile(&data, path) || !ParseStore(data, g_Prefs.values))
                    ErrorString("The preference file is damaged and was not read: " + path);
            }
        }
        return g_Prefs.values;
    }

    // The pointer leads into the map and holds only until the entry is erased or the store is
    // cleared or reloaded; the getters copy the value at once.
    const Value* Find(const std::string& key)
    {
        std::map<std::string, Value>& values = Values();
        auto it = values.find(key);
        return it != values.end() ? &it->second : nullptr;
    }

    bool Store(const std::string& key, const Value& value)
    {
        // Refuses the texts that ParseStore would refuse. One such entry in the file would make
        // the whole store fail to load.
        if (!IsUTF8(key) || (value.type == kTypeString && !IsUTF8(value.text)))
            return false;
        // Values() has to run before dirty is set, because a first load resets the flag and the
        // change would not be saved.
        Values()[key] = value;
        g_Prefs.dirty = true;
        return true;
    }
}

bool PlayerPrefs::SetInt(const std::string& key, int32_t value)
{
    Value v;
    v.type = kTypeInt;
    v.intValue = value;
    return Store(key, v);
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    Value v;
    v.type = kTypeFloat;
    v.floatValue = value;
    return Store(key, v);
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    Value v;
    v.type = kTypeString;
    v.text = value;
    return Store(key, v);
}

// A value of another type counts as absent: after SetString on the same key this returns the
// default, without converting the text.
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue)
{
    const Value* v = Find(key);
    return v != nullptr && v->type == kTypeInt ? v->intValue : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    const Value* v = Find(key);
    return v != nullptr && v->type == kTypeFloat ? v->floatValue : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    const Value* v = Find(key);
    return v != nullptr && v->type == kTypeString ? v->text : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key)
{
    // Deleting a key that is not there leaves the store unchanged, so it causes no write.
    if (Values().erase(key) > 0)
        g_Prefs.dirty = true;
}

void PlayerPrefs::DeleteAll()
{
    Values().clear();
    // Set even if the store was empty, so the next Sync writes a file of just the 12-byte header.
    g_Prefs.dirty = true;
}

// True means that file and memory need no further write, also when there was nothing to do. A
// store not used before is loaded here and found unchanged.
bool PlayerPrefs::Sync()
{
    Values();
    if (!g_Prefs.dirty)
        return true;
    const std::string path = GetStorePath();
    // The temporary file sits beside the store, so the rename stays within one file system and
    // replaces the old file in one step. A write that breaks off leaves the old preferences in
    // place.
    const std::string temporary = path + ".tmp";
    const std::string data = SerializeStore(g_Prefs.values);
    CreateDirectoryRecursive(DeleteLastPathNameComponent(path));
    if (!WriteBytesToFile(data.data(), static_cast<int64_t>(data.size()), temporary) ||
        std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        // The dirty flag stays set on this path, so a later Sync tries again.
        std::remove(temporary.c_str());
        ErrorString("The preference file could not be written: " + path);
        return false;
    }
    g_Prefs.dirty = false;
    return true;
}

std::string PlayerPrefs::GetStorePath()
{
    if (!g_Prefs.pathOverride.empty())
        return g_Prefs.pathOverride;
    return AppendPathName(AppendPathName(QueryLibraryFolder(), "Preferences"), "prefs");
}

// Drops changes not yet synced and reads nothing yet; the next access loads from the new path. An
// empty path returns to the default location.
void PlayerPrefs::Reload(const std::string& path)
{
    g_Prefs = PrefsState();
    g_Prefs.pathOverride = path;
}

namespace
{
    struct PrefsInterfaceState
    {
        PlayerPrefsInterface defaultInterface;
        PlayerPrefsInterface* current = &defaultInterface;
    };
    PrefsInterfaceState g_PrefsInterface;
}

PlayerPrefsInterface& GetPlayerPrefsInterface() { return *g_PrefsInterface.current; }
// The caller keeps ownership and must put null back before destroying its implementation.
void SetPlayerPrefsInterface(PlayerPrefsInterface* implementation) { g_PrefsInterface.current = implementation != nullptr ? implementation : &g_PrefsInterface.defaultInterface; }
