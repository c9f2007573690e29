/*
 * Turns parameters into text and result cells back into strings and numbers, and picks the
 * database behind openDatabase from the form of its address.
 */
#include "server/Database.h"

#include <cstdio>
#include <cstdlib>

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

namespace qsrv {

namespace {
// Lives as long as the program, so Row::text can return a reference for a null cell.
const std::string kEmpty;
}

Param::Param(double number) {
    char text[64];
    // 17 significant digits let strtod in Row::real give back the same double.
    std::snprintf(text, sizeof text, "%.17g", number);
    value = text;
}

const std::string& Row::text(std::size_t i) const {
    const Cell& cell = cells.at(i);
    return cell ? *cell : kEmpty;
}

std::int64_t Row::number(std::size_t i) const {
    const Cell& cell = cells.at(i);
    return cell ? std::strtoll(cell->c_str(), nullptr, 10) : 0;
}

double Row::real(std::size_t i) const {
    const Cell& cell = cells.at(i);
    return cell ? std::strtod(cell->c_str(), nullptr) : 0.0;
}

std::unique_ptr<Database> openDatabase(const std::string& where, int connections) {
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresDatabase>(where, connections);
    return std::make_unique<SqliteDatabase>(where);
}

}  // namespace qsrv
