#pragma once
// This copy's account on the online service: its id, token and display
// name, kept in the data folder ("service-account.json", readable by the
// player only: the token is the account's one key), one per service
// address, so pointing the game at another service and back keeps both.

#include <string>

namespace qhost {

struct ServiceAccount {
    std::string id;
    std::string token;
    std::string name;
    bool valid() const { return !id.empty() && !token.empty(); }
};

class ServiceAccountFile {
public:
    static constexpr const char* kFileName = "service-account.json";

    ServiceAccountFile(std::string directory, std::string serviceUrl);

    // The account for this service, read from the file ("" fields if none).
    ServiceAccount read() const;
    // Under the folder's lock: keeps `account` unless another copy wrote
    // one for this service meanwhile, which then wins and is returned (the
    // caller lets its own go).
    ServiceAccount store(const ServiceAccount& account);
    // Changes the name of the stored account, if it is this one.
    void storeName(const ServiceAccount& account);
    // Forgets the account for this service (it was deleted, or refused).
    void forget(const ServiceAccount& account);

    std::string filePath() const { return m_strDirectory + "/" + kFileName; }

private:
    std::string m_strDirectory;
    std::string m_strService;
};

}  // namespace qhost
