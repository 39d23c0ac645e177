#pragma once

// Brazilian names and places for the demo plant day.

#include <string>
#include <vector>

namespace r10::plantdb::demo {

struct City {
    std::string name;
    std::string state; // UF
};

const std::vector<std::string>& firstNames();
const std::vector<std::string>& surnames();
const std::vector<std::string>& farmNames(); // without the word "Fazenda"
const std::vector<City>& cattleCities();

} // namespace r10::plantdb::demo
