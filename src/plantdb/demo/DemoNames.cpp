/*
 * Supplies fixed lists of people's, farm and city names, handed out by const reference. Each list
 * is a function-local static: the first call builds it, even when several threads call at once,
 * and later calls return the same object, so a caller may keep the reference until the program
 * exits. Positions count as data, because an index drawn from a seed, as DemoRandom::pick draws
 * it, lands on another entry once a list grows, shrinks or is reordered. A list must not become
 * empty, or DemoRandom::below would take a remainder by zero.
 */
#include "plantdb/demo/DemoNames.h"

namespace r10::plantdb::demo {

// The 40 entries mix men's and women's names without marking which is which; the women's names sit
// together at indexes 23 to 36. A draw of 23 from below(40) gives "Maria".
const std::vector<std::string>& firstNames() {
    static const std::vector<std::string> names = {
        "João",   "José",      "Antônio", "Francisco", "Carlos",  "Paulo",   "Pedro",    "Lucas",
        "Luiz",   "Marcos",    "Gabriel", "Rafael",    "Daniel",  "Marcelo", "Bruno",    "Eduardo",
        "Felipe", "Raimundo",  "Rodrigo", "Sebastião", "Geraldo", "Valdir",  "Odair",    "Maria",
        "Ana",    "Francisca", "Antônia", "Adriana",   "Juliana", "Márcia",  "Fernanda", "Patrícia",
        "Aline",  "Sandra",    "Cleusa",  "Terezinha", "Luzia",   "Otávio",  "Benedito", "Ademir"};
    return names;
}

// Another 40 entries, so one first name with one surname makes 40 * 40 = 1600 different pairs.
// Larger sets of people must expect full names to repeat.
const std::vector<std::string>& surnames() {
    static const std::vector<std::string> names = {
        "Silva",   "Santos",     "Oliveira", "Souza",     "Rodrigues", "Ferreira", "Alves",
        "Pereira", "Lima",       "Gomes",    "Costa",     "Ribeiro",   "Martins",  "Carvalho",
        "Almeida", "Lopes",      "Soares",   "Fernandes", "Vieira",    "Barbosa",  "Rocha",
        "Dias",    "Nascimento", "Andrade",  "Moreira",   "Nunes",     "Marques",  "Machado",
        "Mendes",  "Freitas",    "Cardoso",  "Ramos",     "Gonçalves", "Santana",  "Teixeira",
        "Borges",  "Arruda",     "Queiroz",  "Tavares",   "Coelho"};
    return names;
}

// These 29 names are all different, so more than 29 farms cannot be told apart by this name alone.
const std::vector<std::string>& farmNames() {
    static const std::vector<std::string> names = {"Santa Rita",
                                                   "Boa Esperança",
                                                   "São João",
                                                   "Três Irmãos",
                                                   "Santa Fé",
                                                   "Bela Vista",
                                                   "Recanto Verde",
                                                   "Primavera",
                                                   "Água Limpa",
                                                   "São Francisco",
                                                   "Rio Bonito",
                                                   "Santa Luzia",
                                                   "Nossa Senhora Aparecida",
                                                   "Ouro Branco",
                                                   "Pantanal",
                                                   "Campo Alegre",
                                                   "Sete Lagoas",
                                                   "Cachoeira",
                                                   "Estrela do Sul",
                                                   "Barra Mansa",
                                                   "Serra Dourada",
                                                   "Piquiri",
                                                   "Bom Jardim",
                                                   "Morro Alto",
                                                   "Córrego Fundo",
                                                   "Vale do Taquari",
                                                   "Jatobá",
                                                   "Buriti",
                                                   "Ipê Amarelo"};
    return names;
}

// Name and state stay together in one City, so a single draw cannot pair a town with the wrong
// state. The number of towns per state sets its weight in a uniform pick: MS has 8 of the 18
// entries, about 44 percent, and MG has one. Adding a town therefore shifts the share of every
// state.
const std::vector<City>& cattleCities() {
    static const std::vector<City> cities = {{"Campo Grande", "MS"},
                                             {"Aquidauana", "MS"},
                                             {"Corumbá", "MS"},
                                             {"Três Lagoas", "MS"},
                                             {"Dourados", "MS"},
                                             {"Coxim", "MS"},
                                             {"Ribas do Rio Pardo", "MS"},
                                             {"Paranaíba", "MS"},
                                             {"Rio Verde", "GO"},
                                             {"Jataí", "GO"},
                                             {"Mineiros", "GO"},
                                             {"Cuiabá", "MT"},
                                             {"Rondonópolis", "MT"},
                                             {"Cáceres", "MT"},
                                             {"Barra do Garças", "MT"},
                                             {"Araçatuba", "SP"},
                                             {"Presidente Prudente", "SP"},
                                             {"Uberaba", "MG"}};
    return cities;
}

} // namespace r10::plantdb::demo
