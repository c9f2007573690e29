/*
 * Keeps a JSON file of accounts keyed by service address, which several copies of the game can
 * share. Each change takes the folder's lock, reads the file again, alters the entry of one
 * service and writes the whole document back, so the entries read for other services are carried
 * over. Plain reads take no lock.
 */
#include "host/ServiceAccount.h"

#include "engine/DataFile.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "host/HostLog.h"
#include "host/ServiceJson.h"

namespace qhost {
namespace {

using json::Json;

Json readAccounts(const std::string& path) {
    std::string text, why;
    const qe::DataFileStatus status = qe::readDataFile(path, text, why);
    if (status == qe::DataFileStatus::Absent) return Json::object();
    // A failed read leaves a null value here, which the object test below rejects, so read errors
    // and malformed text end in the same warning and an empty set.
    Json doc = status == qe::DataFileStatus::Read ? json::parse(text) : Json();
    if (doc.is_discarded() || !doc.is_object() || !json::field(doc, "accounts") || !doc["accounts"].is_object()) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Service account file %s is unreadable (%s)", path.c_str(),
                     status == qe::DataFileStatus::Read ? "not an account file" : why.c_str());
        return Json::object();
    }
    return doc["accounts"];
}

// With no entry for the service the fields stay empty, so valid() is false.
ServiceAccount accountIn(const Json& accounts, const std::string& service) {
    ServiceAccount account;
    if (const Json* entry = json::field(accounts, service.c_str())) {
        account.id = json::text(*entry, "id");
        account.token = json::text(*entry, "token");
        account.name = json::text(*entry, "name");
    }
    return account;
}

// Written through a fresh temporary file, made 0600 (mkostemp's mode).
bool writeAccounts(const std::string& path, const Json& accounts) {
    return qe::replaceDataFile(path, Json{{"accounts", accounts}}.dump(1) + "\n");
}

}  // namespace

ServiceAccountFile::ServiceAccountFile(std::string directory, std::string serviceUrl)
    : m_strDirectory(std::move(directory)), m_strService(std::move(serviceUrl)) {}

ServiceAccount ServiceAccountFile::read() const { return accountIn(readAccounts(filePath()), m_strService); }

ServiceAccount ServiceAccountFile::store(const ServiceAccount& account) {
    const qe::DataFolderLock lock(m_strDirectory);
    Json accounts = readAccounts(filePath());
    const ServiceAccount there = accountIn(accounts, m_strService);
    // Tested under the lock, so two copies that each made an account settle on the one stored
    // first. An entry lacking its id or token does not count and is replaced.
    if (there.valid()) return there;
    accounts[m_strService] = {{"id", account.id}, {"token", account.token}, {"name", account.name}};
    writeAccounts(filePath(), accounts);
    return account;
}

void ServiceAccountFile::storeName(const ServiceAccount& account) {
    const qe::DataFolderLock lock(m_strDirectory);
    Json accounts = readAccounts(filePath());
    // The file may by now hold another copy's account for this service, whose name must stay as it
    // is.
    if (accountIn(accounts, m_strService).id != account.id) return;
    accounts[m_strService]["name"] = account.name;
    writeAccounts(filePath(), accounts);
}

void ServiceAccountFile::forget(const ServiceAccount& account) {
    const qe::DataFolderLock lock(m_strDirectory);
    Json accounts = readAccounts(filePath());
    // Without this test, a copy dropping its old account would erase a newer one stored meanwhile.
    if (accountIn(accounts, m_strService).id != account.id) return;
    accounts.erase(m_strService);
    writeAccounts(filePath(), accounts);
}

}  // namespace qhost
