#pragma once
// The configuration store: integer and string values by section and key, with
// defaults. The window backs it with QSettings; the command-line tool and the
// tests use the in-memory store below. Strings are Windows-1251 bytes.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace zentavo {

class IConfigStore {
public:
    virtual ~IConfigStore() = default;
    virtual int32_t GetInt(const std::string& section, const std::string& key, int32_t def) = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& def) = 0;
    virtual void SetInt(const std::string& section, const std::string& key, int32_t value) = 0;
    virtual void SetString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
    // Removes the key's value; false when it had none.
    virtual bool DeleteKey(const std::string& section, const std::string& key) = 0;
};

class MemoryConfigStore : public IConfigStore {
public:
    int32_t GetInt(const std::string& section, const std::string& key, int32_t def) override {
        std::lock_guard lock(m_Lock);
        auto it = m_Ints.find({section, key});
        return it == m_Ints.end() ? def : it->second;
    }
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& def) override {
        std::lock_guard lock(m_Lock);
        auto it = m_Strings.find({section, key});
        return it == m_Strings.end() ? def : it->second;
    }
    void SetInt(const std::string& section, const std::string& key, int32_t value) override {
        std::lock_guard lock(m_Lock);
        m_Ints[{section, key}] = value;
    }
    void SetString(const std::string& section, const std::string& key,
                   const std::string& value) override {
        std::lock_guard lock(m_Lock);
        m_Strings[{section, key}] = value;
    }
    bool DeleteKey(const std::string& section, const std::string& key) override {
        std::lock_guard lock(m_Lock);
        const Key k{section, key};
        return (m_Ints.erase(k) + m_Strings.erase(k)) > 0;
    }

private:
    using Key = std::pair<std::string, std::string>;
    std::mutex m_Lock;
    std::map<Key, int32_t> m_Ints;
    std::map<Key, std::string> m_Strings;
};

}  // namespace zentavo
