#pragma once
// Printing a dataset: an aligned table of display texts, or RFC 4180 CSV.
#include <ostream>

namespace store {
class TDAODataset;
}

namespace cli {

void printAligned(store::TDAODataset& ds, std::ostream& out);
void printCsv(store::TDAODataset& ds, std::ostream& out);

}  // namespace cli
