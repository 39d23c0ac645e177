// The contents of the demo plant day. Every choice comes from DemoRandom seeded by the options,
// in a fixed order, so the same options always give the same rows.

#include "plantdb/DateText.h"
#include "plantdb/DestinationRule.h"
#include "plantdb/demo/BitmapWriter.h"
#include "plantdb/demo/DemoGenerator.h"
#include "plantdb/demo/DemoNames.h"
#include "plantdb/demo/DemoRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace r10::plantdb::demo {
namespace {

using OptReal = std::optional<double>;
using OptText = std::optional<std::string>;

// One prepared INSERT for a table, bound by position.
class Insert {
public:
    // The column order given here is the order in which row() expects its values.
    Insert(sqlite3* db, const std::string& table, std::initializer_list<const char*> columns)
        : statement_(db, sql(table, columns)) {}

    // The comma fold runs left to right, so the values get bind indexes 1, 2, 3 and so on.
    // Bindings survive the reset in run(), so each call has to pass one value per column or a
    // value of the previous row would be written again. An empty optional is bound as NULL.
    template <typename... Values> void row(const Values&... values) {
        int index = 0;
        (statement_.bind(++index, values), ...);
        statement_.run();
    }

private:
    // Columns A and B of table T give "INSERT INTO T (A, B) VALUES (?, ?)". The names go into the
    // SQL unquoted, so they must be constants of this code; data belongs in the bound values.
    static std::string sql(const std::string& table, std::initializer_list<const char*> columns) {
        std::string names;
        std::string marks;
        for (const char* column : columns) {
            names += (names.empty() ? "" : ", ") + std::string(column);
            marks += marks.empty() ? "?" : ", ?";
        }
        return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    }
    Statement statement_;
};

// One row of DESTINO_ABATE and, through catalogue(), one entry of limits_. A null traceability and
// an empty limit are stored as NULL.
struct DestinationDef {
    int id;
    const char* code;
    const char* name;
    const char* type;
    int active;
    int priority;
    const char* traceability;
    OptReal minimum;
    OptReal maximum;
    OptReal minimumMatured;
    OptReal maximumMatured;
};

// The ids are fixed because the kDestination constants below, and through them the lots and
// carcasses, refer to them.
const std::vector<DestinationDef>& destinationDefs() {
    static const std::vector<DestinationDef> list = {
        {1, "EU", "União Europeia", "P", 1, 1, "A", 5.40, 5.80, 5.40, 5.90},
        {2, "HIL", "Cota Hilton", "P", 1, 2, "H", std::nullopt, 5.80, std::nullopt, std::nullopt},
        {3, "CHN", "China", "P", 1, 3, "C", 5.40, 6.00, std::nullopt, 6.10},
        {4, "CHL", "Chile", "P", 1, 4, "L", std::nullopt, 6.00, std::nullopt, 6.20},
        {5, "ARAB", "Países Árabes (Halal)", "P", 1, 5, nullptr, std::nullopt, 6.20, std::nullopt,
         std::nullopt},
        {6, "RUS", "Rússia", "P", 0, 6, "R", std::nullopt, 6.40, std::nullopt, 6.40},
        {7, "MI", "Mercado Interno", "M", 1, 9, nullptr, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {8, "IND", "Industrialização (Conserva)", "I", 1, 10, nullptr, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt},
    };
    return list;
}

// These must stay equal to the ids in destinationDefs(). They are the destinations that lots() and
// carcass() hand out; the inactive entry 6 is not among them.
constexpr int kDestinationEu = 1;
constexpr int kDestinationChina = 3;
constexpr int kDestinationChile = 4;
constexpr int kDestinationArab = 5;
constexpr int kDestinationDomestic = 7;
constexpr int kMainOpenings = 5;   // least openings of the main plant on a day
constexpr int kBranchOpenings = 2; // least openings of the branch

struct Reason {
    int code;
    const char* description;
};

// Every code that carcass() records has to be listed here, or its anomaly row would name a reason
// the table lacks. Code 45 is in the catalogue only and is not given to any carcass.
const std::vector<Reason>& reasons() {
    static const std::vector<Reason> list = {{11, "Hematoma (contusão) no traseiro"},
                                             {12, "pH acima do limite"},
                                             {15, "Contaminação fecal"},
                                             {17, "Abscesso vacinal"},
                                             {21, "Falha de sangria"},
                                             {23, "Acabamento de gordura insuficiente"},
                                             {30, "Lesão de cisticercose"},
                                             {45, "Fratura"}};
    return list;
}

// Free text for the typing row of a carcass marked as rendering; these reasons have no code.
const std::vector<std::string>& renderingReasons() {
    static const std::vector<std::string> list = {
        "Graxaria - contusão generalizada", "Graxaria - tuberculose",
        "Graxaria - cisticercose generalizada", "Graxaria - caquexia"};
    return list;
}

// A row of ENTIDADE with the login that openings record for closing, opening and release.
struct Employee {
    int id;
    std::string login;
};

struct Farm {
    int id;
    int owner;
};

// A reason found on a carcass. Without a band it counts against both sides when writeOpening()
// works out the results.
struct Anomaly {
    std::optional<int> band; // 1, 2 or none for the whole carcass
    std::string point;
    int code;
};

// Everything drawn for one head before rows are written. carcass() fills it, slaughter() sets
// `sequestered` and writes the DIA and typing rows, and writeOpening() writes the rest once the
// opening is known.
struct Carcass {
    int id = 0;
    int sequence = 0;
    int lot = 0; // index into the line's lots
    double slaughterTime = 0;
    std::optional<int> dia;
    std::string earTag;
    int typing = 0;
    bool rendering = false;
    // False leaves the results of both sides and of the carcass NULL, unless the carcass goes to
    // rendering.
    bool classified = true;
    double phA = 0;
    double phB = 0;
    // A destination id that replaces the lot's destination: this one for side 1 and, while
    // procedenciaPhB is empty, for side 2 as well.
    OptReal procedenciaPh;
    OptReal procedenciaPhB;
    std::vector<Anomaly> anomalies;
    bool sequestered = false;
};

// A lot as written to LOTE_ABATE. Carcasses refer to it by its index in the vector, not by this
// id.
struct Lot {
    int id;
    int sequence;
    int destination;
    int size;
};

// About one carcass in a hundred of a large enough day goes to the sequestration chamber.
bool isSequestered(int index, int count) {
    // Picks indexes 57, 157, 257 and so on; a day below 100 head has none.
    return count >= 100 && index % 100 == 57;
}
// Counts in closed form what isSequestered() selects, so the two must change together: 157 head
// give 199 / 100 = 1 (index 57), 158 head give 200 / 100 = 2 (indexes 57 and 157).
int sequesteredCount(int count) {
    return count >= 100 ? (count + 42) / 100 : 0;
}

// Openings for `head` carcasses: at least `least` (while there are carcasses), at most 400
// carcasses each.
int openingCount(int head, int least) {
    // With `least` 5, 3 head give 3 openings, 1000 head give 5, and 2500 head give 2899 / 400 = 7.
    // The result does not exceed `head`, so no opening has to stay empty.
    return head == 0 ? 0 : std::max(std::min(head, least), (head + 399) / 400);
}

// One closing and reopening of a chamber with the carcasses it held. The indexes are in slaughter
// order, which writeOpening() relies on for the first and last carcass.
struct Opening {
    int chamber;
    std::vector<size_t> carcasses; // indexes into the line's carcasses
    bool matured = false;
};

// Writes one demo day through an open connection and is used for a single build(). The reference
// data comes first and fills limits_ and employees_; each slaughter() then draws lots and
// carcasses, plans the openings and writes them. Ids come from the next... counters, which run on
// across plants and days so that no two rows of a table share one.
class DemoDay {
public:
    // `options` is kept by reference and must outlive the object. The connection is borrowed and
    // stays open.
    DemoDay(sqlite3* db, const DemoOptions& options)
        : db_(db), options_(options), random_(options.seed), day_(toDateValue(options.date)) {}

    DemoSummary build();

private:
    void companies();
    void catalogue();
    void employees();
    std::vector<int> chambers(int warehouse, int count, int firstCode, const char* type, int active,
                              const std::string& description);
    // Returns the owner's entity id and writes the id of one of that owner's farms to `farm`.
    int producerWithFarm(int* farm);
    void slaughter(int line, int company, int count, const std::vector<int>& regularChambers,
                   std::optional<int> sequesterChamber, double day, int leastOpenings,
                   bool doubleOpening);
    std::vector<Lot> lots(int company, int count, double day);
    Carcass carcass(int sequence, int lot, double day, int index, int count);
    std::vector<Opening> openings(const std::vector<Carcass>& carcasses,
                                  const std::vector<int>& regularChambers,
                                  std::optional<int> sequesterChamber, int leastOpenings,
                                  bool doubleOpening);
    void writeOpening(int line, int company, double day, int order, const Opening& opening,
                      std::vector<Carcass>& carcasses, const std::vector<Lot>& lots);
    std::string personName();
    std::string cpf();
    std::string digits(int count);

    sqlite3* db_;
    const DemoOptions& options_;
    // One stream serves the whole day, so adding, removing or moving a draw changes the rows that
    // are drawn after it.
    DemoRandom random_;
    // The demo day as a date value. It is passed on unchanged, so lots() and slaughter() can
    // compare days with == to keep the day before out of the summary.
    double day_;
    DemoSummary summary_;
    // The destinations in the form fitDestinations() takes; catalogue() fills it and
    // writeOpening() reads it.
    std::vector<DestinationLimits> limits_;
    std::vector<Employee> employees_;
    std::vector<std::pair<int, std::vector<int>>> producers_; // owner entity, farm ids
    // Shared by employees and producers, since both are rows of ENTIDADE.
    int nextEntity_ = 1;
    int nextEntityCode_ = 1001;
    int nextFarm_ = 1;
    int nextOrder_ = 1;
    int nextLot_ = 1;
    int nextDia_ = 1;
    int nextTyping_ = 1;
    int nextCarcass_ = 1;
    int nextOpening_ = 1;
    int nextItem_ = 1;
    int nextAnomaly_ = 1;
    int nextAddress_ = 1;
    std::map<std::pair<int, double>, int> lotSequence_; // last lot sequence per company and day
};

// Date values count days, so 30 minutes are 30 / 1440, about 0.0208.
double minutes(double value) {
    return value / (24.0 * 60.0);
}

// 5.716 becomes 571.6, rounds to 572 and gives 5.72.
double twoDecimals(double value) {
    return std::round(value * 100.0) / 100.0;
}

// A logo for the main company: a dark red field with a light ring and bar, 160 x 60 pixels.
QByteArray logo() {
    // The distance is measured in units of 22 pixels around (30, 30) and left squared; the limits
    // 0.55 and 1.0 therefore draw a ring between radii of about 16.3 and 22 pixels.
    return bitmap24(160, 60, [](int x, int y) {
        const double dx = (x - 30) / 22.0;
        const double dy = (y - 30) / 22.0;
        const double ring = dx * dx + dy * dy;
        if (ring > 0.55 && ring < 1.0)
            return Rgb{245, 222, 179};
        if (x > 62 && x < 150 && y > 24 && y < 36)
            return Rgb{245, 222, 179};
        // The red part grows from 120 in the top row to 179 in the bottom one, a slight gradient
        // that stays within a byte.
        return Rgb{static_cast<std::uint8_t>(120 + y), 16, 24};
    });
}

// 7 becomes "07". The callers pass code % 100, so two digits are enough.
std::string twoDigits(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// The order matters twice: slaughter() reads the limits and employees that the first calls load,
// and employees() takes its random draws before any lot does.
DemoSummary DemoDay::build() {
    companies();
    catalogue();
    employees();

    Insert line(db_, "LINHA_PRODUCAO",
                {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "ATIVA", "TIPO_PROCESSO",
                 "SIF", "LOCAL_PRODUCAO"});
    line.row(1, 1, "ABATE BOVINOS", 1, "M", nullptr, nullptr);
    line.row(2, 1, "DESOSSA", 1, "D", nullptr, nullptr);
    line.row(3, 1, "ABATE BOVINOS (LINHA ANTIGA)", 0, "M", nullptr, nullptr);
    line.row(4, 2, "ABATE BOVINOS RIO VERDE", 1, "M", "2583",
             "Rodovia GO-174, km 12 - Rio Verde-GO");
    line.row(5, 3, "CURTIMENTO", 1, "M", nullptr, nullptr);

    // A fifth of the day goes to the branch.
    const int branchHead = options_.head / 5;
    // The division drops the remainder, which stays with the main plant: 1001 head split into 801
    // and 200.
    const int mainHead = options_.head - branchHead;
    // Sequestered carcasses get an opening of their own and are left out here. openings() arrives
    // at the same number from the carcasses themselves. For 400 head, 4 are sequestered and the
    // other 396 need max(5, 795 / 400) = 5 openings.
    const int mainOpenings = openingCount(mainHead - sequesteredCount(mainHead), kMainOpenings);
    const int branchOpenings = openingCount(branchHead, kBranchOpenings);

    // The main plant's first chamber takes two openings, so it needs one chamber less.
    const std::vector<int> mainChambers =
        chambers(10, std::max(mainOpenings - 1, 6), 101, "C", 1, "Resfriamento Carcaças");
    // The ids equal the codes, so the regular chambers counted up from 101 must end before 190,
    // just as the branch's must end between 201 and 290.
    const int inactive = chambers(10, 1, 190, "C", 0, "Resfriamento Antiga")[0];
    const int sequester = chambers(10, 1, 191, "S", 1, "Sequestro Sanitário")[0];
    // No slaughter uses this chamber, nor the last two created below; they exist only as rows that
    // have no opening.
    chambers(10, 1, 192, "E", 1, "Estocagem Congelados");
    const std::vector<int> branchChambers =
        chambers(20, std::max(branchOpenings, 2), 201, "C", 1, "Resfriamento RV");
    chambers(20, 1, 290, "E", 1, "Estocagem RV");
    chambers(30, 1, 301, "C", 1, "Câmara Curtume");

    // The day before, on the chamber that is inactive now: dates must keep the days apart.
    slaughter(1, 1, 4, {inactive}, std::nullopt, day_ - 1, 1, false);
    // The last argument puts the first two openings into the first chamber, which is why one
    // chamber less was created.
    slaughter(1, 1, mainHead, mainChambers, sequester, day_, kMainOpenings, true);
    // Without a sequestration chamber no carcass of the branch is flagged, however many head it
    // has.
    slaughter(4, 2, branchHead, branchChambers, std::nullopt, day_, kBranchOpenings, false);
    summary_.companies = 3;
    return summary_;
}

// Writes the rows that need no random draw: companies, logo, parameters, the user's rights and the
// warehouses.
void DemoDay::companies() {
    Insert company(
        db_, "EMPRESA",
        {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "SIF", "CIDADE", "UF"});
    company.row(1, "Frigorífico Boi Pantaneiro S.A.", "Boi Pantaneiro", "03.214.557/0001-80",
                "4507", "Campo Grande", "MS");
    company.row(2, "Frigorífico Boi Pantaneiro S.A. - Filial Rio Verde", "Boi Pantaneiro Rio Verde",
                "03.214.557/0004-22", "2583", "Rio Verde", "GO");
    company.row(3, "Curtume Serra Azul Ltda.", "Curtume Serra Azul", "11.908.336/0001-05", nullptr,
                "Três Lagoas", "MS");
    // A row is 160 * 3 = 480 bytes and needs no padding, so the image takes 54 + 60 * 480 = 28,854
    // bytes. It is set by a separate UPDATE because Insert::row() has no way to bind a blob.
    const QByteArray image = logo();
    Statement setLogo(db_, "UPDATE EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1");
    setLogo.bindBlob(1, image.constData(), static_cast<int>(image.size()));
    setLogo.run();

    // The two plants get opposite flags, so both settings occur in the data. Company 3 has no
    // parameter row, which readers must be ready for.
    Insert parameters(db_, "PARAMETROS",
                      {"CODIGO_EMPRESA", "UTILIZA_DESCLASSIFICACAO_BANDA", "DATA_EMISSAO_RELATORIO",
                       "OBSERVACAO_CHECAGEM_PH"});
    parameters.row(1, 1, 1,
                   "Checagem de pH realizada no mínimo 24 horas após o fechamento da câmara, com "
                   "pHmetro calibrado no início do turno. Meias carcaças fora da faixa aceita "
                   "devem ser identificadas e destinadas ao mercado interno.");
    parameters.row(2, 0, 0, "Checagem de pH conforme programa de autocontrole de rastreabilidade.");

    Insert permission(db_, "USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    // Upper-cased through QString, so that accented letters in the UTF-8 name change too.
    const std::string user =
        QString::fromStdString(options_.credentials.user).toUpper().toStdString();
    // The user gets both slaughtering companies but not company 3, so the data also holds a
    // company without a right.
    permission.row(user, 1);
    permission.row(user, 2);

    // build() passes these warehouse codes to chambers(), which writes them into the chamber
    // addresses.
    Insert warehouse(db_, "ALMOXARIFADO",
                     {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "DESCRICAO", "ATIVO"});
    warehouse.row(10, 1, "Câmaras Frias - Matriz", 1);
    warehouse.row(20, 2, "Câmaras Frias - Filial Rio Verde", 1);
    warehouse.row(30, 3, "Almoxarifado Curtume", 1);
}

// One loop writes each destination and copies it to limits_, so the results worked out later use
// the same limits as the table.
void DemoDay::catalogue() {
    Insert destination(db_, "DESTINO_ABATE",
                       {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "TIPO_DESTINO", "ATIVO",
                        "PRIORIDADE", "CLASSIFICACAO_RASTREABILIDADE", "MINIMO_PH", "LIMITE_PH",
                        "MINIMO_PH_MATURADO", "LIMITE_PH_MATURADO"});
    for (const DestinationDef& d : destinationDefs()) {
        // A null traceability has to become an empty optional first: the bind for const char*
        // would build a string_view from the null pointer, which is undefined.
        destination.row(d.id, d.code, d.name, d.type, d.active, d.priority,
                        d.traceability ? OptText(d.traceability) : std::nullopt, d.minimum,
                        d.maximum, d.minimumMatured, d.maximumMatured);
        // The first flag holds for active destinations of type "P", which leaves out 6, 7 and 8;
        // the second tells whether a traceability class exists, which is false for 5, 7 and 8. The
        // type is compared as std::string because == on the pointers would compare addresses.
        limits_.push_back({static_cast<double>(d.id), d.code, d.priority,
                           d.active == 1 && std::string(d.type) == "P", d.traceability != nullptr,
                           d.minimum, d.maximum, d.minimumMatured, d.maximumMatured});
    }
    Insert reason(db_, "MOTIVO_DESCLASSIFICACAO", {"CODIGO", "DESCRICAO", "ATIVO"});
    for (const Reason& r : reasons())
        reason.row(r.code, r.description, 1);
}

// The surnames are drawn independently, so a name may hold the same one twice.
std::string DemoDay::personName() {
    return random_.pick(firstNames()) + " " + random_.pick(surnames()) + " " +
           random_.pick(surnames());
}

// Kept as text because leading zeros count.
std::string DemoDay::digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + random_.below(10));
    return text;
}

// Appends the two check digits to nine random ones. For 123456789 the weights 10 down to 2 give
// 210, and 2100 % 11 = 10 becomes 0; the weights 11 down to 2 over ten digits then give 255, and
// 2550 % 11 = 9. The result is 123.456.789-09.
std::string DemoDay::cpf() {
    std::string base = digits(9);
    for (int length = 9; length <= 10; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += (base[static_cast<size_t>(i)] - '0') * (length + 1 - i);
        // The remainder can be 10, which is no single digit; the last % 10 turns it into 0.
        const int check = (sum * 10) % 11 % 10;
        base += static_cast<char>('0' + check);
    }
    return base.substr(0, 3) + "." + base.substr(3, 3) + "." + base.substr(6, 3) + "-" +
           base.substr(9, 2);
}

// Five employees live in the main plant's city and three in the branch's, but writeOpening() picks
// from all eight for either plant.
void DemoDay::employees() {
    Insert entity(
        db_, "ENTIDADE",
        {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "TIPO_ENTIDADE", "CPF_CNPJ", "CIDADE", "UF"});
    for (int i = 0; i < 8; ++i) {
        const std::string first = random_.pick(firstNames());
        const std::string last = random_.pick(surnames());
        const std::string name = first + " " + random_.pick(surnames()) + " " + last;
        // First initial and last surname: Ana Costa Lima becomes ALIMA. The initial is taken as
        // one byte, so first names have to begin with an ASCII letter. Nothing keeps two logins
        // apart; the id does.
        std::string login =
            QString::fromStdString(first.substr(0, 1) + last).toUpper().toStdString();
        const int id = nextEntity_++;
        entity.row(id, nextEntityCode_++, name, "F", cpf(), i < 5 ? "Campo Grande" : "Rio Verde",
                   i < 5 ? "MS" : "GO");
        employees_.push_back({id, login});
    }
}

// Creates `count` chambers with consecutive codes, each with one address in the warehouse, and
// returns their ids in that order. openings() indexes into this list.
std::vector<int> DemoDay::chambers(int warehouse, int count, int firstCode, const char* type,
                                   int active, const std::string& description) {
    Insert chamber(db_, "CAMARA",
                   {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO", "TIPO_CAMARA",
                    "ATIVO", "CAPACIDADE_CABECAS"});
    Insert address(db_, "ENDERECO_ALMOXARIFADO",
                   {"ID_ENDERECO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "ID_CAMARA", "DESCRICAO"});
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        const int code = firstCode + i;
        const int id = code; // chamber ids follow their codes, as the plant numbers them
        // Only the last two digits are shown, so codes 101 and 201 are both number 01 in their own
        // plant.
        const std::string number = twoDigits(code % 100);
        const std::string name = count > 1 ? description + " " + number : description;
        // The capacity of 400 is the same limit that openingCount() uses to split a day into
        // openings; change them together.
        chamber.row(id, code, number, name, type, active, 400);
        address.row(nextAddress_++, warehouse, id, "Câmara " + number + " - trilhos 1 a 8");
        ids.push_back(id);
        ++summary_.chambers;
    }
    return ids;
}

// Reuses a known producer in about 60 percent of the calls and creates one otherwise, so some
// producers deliver several lots. A reused producer gains another farm in 15 percent of the cases.
int DemoDay::producerWithFarm(int* farm) {
    Insert entity(
        db_, "ENTIDADE",
        {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "TIPO_ENTIDADE", "CPF_CNPJ", "CIDADE", "UF"});
    Insert property(
        db_, "PROPRIEDADE_RURAL",
        {"ID_PROPRIEDADE_RURAL", "NOME", "ID_ENTIDADE_PROPRIETARIO", "MUNICIPIO", "UF"});
    // The empty test comes first: the first call has nobody to reuse, goes straight to a new
    // producer and takes no draw for the choice.
    if (!producers_.empty() && random_.chance(0.6)) {
        // Bound by reference, so that a farm added below stays in producers_ for later lots.
        auto& [owner, farms] = producers_[static_cast<size_t>(random_.below(producers_.size()))];
        if (random_.chance(0.15)) {
            const City& city = random_.pick(cattleCities());
            property.row(nextFarm_, "Fazenda " + random_.pick(farmNames()), owner, city.name,
                         city.state);
            // The counter moves only here, after the row above used the same value. The new farm
            // is in the list before the pick below and can be chosen at once.
            farms.push_back(nextFarm_++);
        }
        *farm = farms[static_cast<size_t>(random_.below(farms.size()))];
        return owner;
    }
    const City& city = random_.pick(cattleCities());
    const int owner = nextEntity_++;
    entity.row(owner, nextEntityCode_++, personName(), "P", cpf(), city.name, city.state);
    property.row(nextFarm_, "Fazenda " + random_.pick(farmNames()), owner, city.name, city.state);
    // Stored with the farm id just written; the counter is advanced afterwards, when the id is
    // handed to the caller.
    producers_.push_back({owner, {nextFarm_}});
    *farm = nextFarm_++;
    return owner;
}

// Cuts `count` head into lots and writes a purchase order and a lot row for each. The sizes add up
// to exactly `count`, which slaughter() needs to assign carcasses without running past the last
// lot.
std::vector<Lot> DemoDay::lots(int company, int count, double day) {
    Insert order(db_, "ORDEM_COMPRA_GADO",
                 {"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "NUMERO_ORDEM", "DATA_COMPRA",
                  "ID_ENTIDADE_PECUARISTA", "ID_PROPRIEDADE_RURAL", "QUANTIDADE_CABECAS"});
    Insert lot(db_, "LOTE_ABATE",
               {"ID_LOTE_ABATE", "SEQUENCIA", "DATA", "ID_ORDEM_COMPRA_GADO", "ID_DESTINO_ABATE",
                "QUANTIDADE_CABECAS"});
    std::vector<Lot> list;
    // A new key starts at 0, so the first lot is number 1. The reference updates the map, and a
    // second call for the same company and day would continue the numbering.
    int& sequence = lotSequence_[{company, day}];
    for (int remaining = count; remaining > 0;) {
        // The last lot takes what is left and may be smaller than 12: draws of 47 and 38 from 100
        // head leave 15, which caps the next draw.
        const int size = std::min(remaining, random_.between(12, 60));
        remaining -= size;
        const double roll = random_.unit();
        // The limits are cumulative: 50 percent go to the EU, 20 to China, 10 to Chile, 5 to the
        // Arab countries and 15 stay domestic. A roll of 0.73 gives Chile.
        const int destination = roll < 0.5    ? kDestinationEu
                                : roll < 0.7  ? kDestinationChina
                                : roll < 0.8  ? kDestinationChile
                                : roll < 0.85 ? kDestinationArab
                                              : kDestinationDomestic;
        int farm = 0;
        const int owner = producerWithFarm(&farm);
        const int orderId = nextOrder_++;
        order.row(orderId, company, 24000 + orderId, day - random_.between(2, 20), owner, farm,
                  size);
        list.push_back({nextLot_++, ++sequence, destination, size});
        lot.row(list.back().id, list.back().sequence, day, orderId, destination, size);
        // The lots of the day before are written but not reported in the summary.
        if (day == day_)
            ++summary_.lots;
    }
    return list;
}

// Draws one head. `index` counts from 0 within the line's day of `count` head and selects the
// fixed cases: index 33 goes to rendering and index 10 gets set anomalies when the day is large
// enough. Neither case skips a draw, so the other carcasses are unaffected.
Carcass DemoDay::carcass(int sequence, int lot, double day, int index, int count) {
    Carcass c;
    c.id = nextCarcass_++;
    c.sequence = sequence;
    c.lot = lot;
    // Slaughter from 06:00 at the line's pace, squeezed into the day for very large days.
    const double pace = std::min(36.0, 16.0 * 3600.0 / std::max(count, 1));
    c.slaughterTime = day + (6.0 * 3600.0 + index * pace) / 86400.0;
    if (random_.chance(0.9))
        c.dia = nextDia_++;
    c.earTag = "BR" + digits(10);
    c.typing = nextTyping_++;
    // The draw stands on the left of || so that it is taken for index 33 too; swapping the sides
    // would shift every later value.
    c.rendering = random_.chance(0.006) || (count >= 50 && index == 33);
    c.classified = !random_.chance(0.02);

    // pH after chilling: mostly normal around 5.7, a tail of dark cutters above 6.1.
    double ph = random_.normal(5.72, 0.17);
    if (random_.chance(0.03))
        ph = 6.15 + random_.unit() * 0.35;
    // The limits have two decimals themselves, so rounding after the clamp cannot leave the range
    // 5.35 to 6.60.
    c.phA = twoDecimals(std::clamp(ph, 5.35, 6.60));
    // Derived from the rounded first side, which keeps the two sides of a carcass close: 5.70 with
    // a deviation of 0.043 gives 5.74.
    c.phB = twoDecimals(std::clamp(c.phA + random_.normal(0.0, 0.05), 5.35, 6.60));

    // About 4 percent of the carcasses get another destination for side 1 and, independently, 2
    // percent get one for side 2.
    const double reroute = random_.unit();
    if (reroute < 0.04)
        c.procedenciaPh = random_.chance(0.5) ? kDestinationChina : kDestinationDomestic;
    if (random_.chance(0.02))
        c.procedenciaPhB = random_.chance(0.5) ? kDestinationChile : kDestinationDomestic;

    // Leaves out code 12, which the loop below ties to a pH above 6.0.
    auto someReason = [this] {
        static const std::vector<int> codes = {11, 15, 17, 21, 23, 30};
        return random_.pick(codes);
    };
    for (int band = 1; band <= 2; ++band) {
        const double sidePh = band == 1 ? c.phA : c.phB;
        // The draw is taken only for a side above 6.0, so the number of draws per carcass depends
        // on its pH.
        if (sidePh > 6.0 && random_.chance(0.4))
            c.anomalies.push_back({band, "PH", 12});
        if (random_.chance(0.025)) {
            c.anomalies.push_back({band, "PH", someReason()});
            // The second reason may repeat the first, which yields two equal records for one side.
            if (random_.chance(0.3))
                c.anomalies.push_back({band, "PH", someReason()});
        }
        if (random_.chance(0.01))
            c.anomalies.push_back({band, "TOALETE", someReason()});
    }
    if (random_.chance(0.004))
        c.anomalies.push_back({std::nullopt, "PH", 30});
    // One side always shows a reason recorded twice, as the reasons table counts occurrences.
    if (count >= 20 && index == 10)
        c.anomalies = {{1, "PH", 12}, {1, "PH", 15}, {1, "PH", 12}};
    return c;
}

// Plans without writing: regular carcasses are shared out evenly in slaughter order, and
// sequestered ones get one opening at the end. The caller's numbering follows this order.
std::vector<Opening> DemoDay::openings(const std::vector<Carcass>& carcasses,
                                       const std::vector<int>& regularChambers,
                                       std::optional<int> sequesterChamber, int leastOpenings,
                                       bool doubleOpening) {
    std::vector<size_t> regular;
    std::vector<size_t> sequestered;
    for (size_t i = 0; i < carcasses.size(); ++i)
        (carcasses[i].sequestered ? sequestered : regular).push_back(i);

    // At most one opening per carcass, so each gets at least one; writeOpening() takes front() and
    // back() without a test. Zero regular carcasses give no opening and the loop with its division
    // does not run.
    const int count = openingCount(static_cast<int>(regular.size()), leastOpenings);
    std::vector<Opening> list;
    size_t next = 0;
    for (int k = 0; k < count; ++k) {
        Opening opening;
        // The first chamber is opened twice: a morning batch and an afternoon one.
        const size_t chamber =
            doubleOpening ? static_cast<size_t>(std::max(k - 1, 0)) : static_cast<size_t>(k);
        // With a double opening, openings 0, 1, 2, 3 use chambers 0, 0, 1, 2. The min sends any
        // surplus opening to the last chamber instead of past the end.
        opening.chamber = regularChambers[std::min(chamber, regularChambers.size() - 1)];
        // Openings 1, 4, 7 and so on, counted from 0, are matured.
        opening.matured = k % 3 == 1;
        // The remainder goes to the first openings, one each: 397 carcasses in 5 openings give 80,
        // 80, 79, 79, 79.
        const size_t size =
            regular.size() / static_cast<size_t>(count) +
            (static_cast<size_t>(k) < regular.size() % static_cast<size_t>(count) ? 1 : 0);
        opening.carcasses.assign(regular.begin() + static_cast<long>(next),
                                 regular.begin() + static_cast<long>(next + size));
        next += size;
        list.push_back(std::move(opening));
    }
    if (sequesterChamber && !sequestered.empty())
        list.push_back({*sequesterChamber, sequestered, false});
    return list;
}

// Runs one line's day: lots, then all carcasses in memory, then their DIA and typing rows, then
// the openings with the slaughter records that refer to all of these.
void DemoDay::slaughter(int line, int company, int count, const std::vector<int>& regularChambers,
                        std::optional<int> sequesterChamber, double day, int leastOpenings,
                        bool doubleOpening) {
    if (count == 0)
        return;
    const std::vector<Lot> dayLots = lots(company, count, day);
    std::vector<Carcass> carcasses;
    size_t lot = 0;
    int inLot = 0;
    for (int i = 0; i < count; ++i) {
        // Carcasses fill the lots in order. The step to the next lot waits until another carcass
        // is there to need it, so `lot` stays valid after the last one.
        if (inLot == dayLots[lot].size) {
            ++lot;
            inLot = 0;
        }
        ++inLot;
        carcasses.push_back(carcass(i + 1, static_cast<int>(lot), day, i, count));
        // Set only when there is a chamber to take them; otherwise openings() would leave flagged
        // carcasses out of every opening.
        carcasses.back().sequestered = sequesterChamber && isSequestered(i, count);
    }

    Insert dia(db_, "DIA", {"ID_DIA", "NUMERO_DIA", "DATA_EMISSAO"});
    Insert typing(db_, "TIPIFICACAO_GADO",
                  {"ID_TIPIFICACAO_GADO", "SEXO", "MATURIDADE", "ACABAMENTO", "PESO_CARCACA",
                   "GRAXARIA", "MOTIVO_DESCLASSIFICACAO"});
    // These values are written at once and not kept in Carcass. The maturity is one of 0, 2, 4, 6,
    // 8 and the weight lies between 230 and 340.
    for (const Carcass& c : carcasses) {
        if (c.dia)
            dia.row(*c.dia, "105" + digits(12), day - random_.between(30, 240));
        typing.row(c.typing, random_.chance(0.75) ? "M" : "F", 2 * random_.between(0, 4),
                   random_.between(1, 5), twoDecimals(230.0 + random_.unit() * 110.0),
                   c.rendering ? 1 : 0,
                   c.rendering ? OptText(random_.pick(renderingReasons())) : std::nullopt);
    }

    const std::vector<Opening> plan =
        openings(carcasses, regularChambers, sequesterChamber, leastOpenings, doubleOpening);
    for (size_t k = 0; k < plan.size(); ++k)
        writeOpening(line, company, day, static_cast<int>(k) + 1, plan[k], carcasses, dayLots);
    // The summary describes the demo day only, so the four head of the day before are not counted.
    if (day == day_) {
        summary_.openings += static_cast<int>(plan.size());
        summary_.carcasses += count;
    }
}

// Writes one opening with its carcasses. The times build on each other: last slaughter, closing,
// chilling, opening, pH collection, release. `order` is the opening's number within the line's
// day, from 1, and `opening` must hold at least one carcass.
void DemoDay::writeOpening(int line, int company, double day, int order, const Opening& opening,
                           std::vector<Carcass>& carcasses, const std::vector<Lot>& lots) {
    Insert history(db_, "HISTORICO_ABERTURA_CAMARA",
                   {"ID_HISTORICO_ABERTURA_CAMARA",
                    "ID_LINHA_PRODUCAO",
                    "ID_CAMARA",
                    "ID_ENTIDADE_FUNCIONARIO",
                    "DATA_ABATE",
                    "DATA_FECHAMENTO_CAMARA",
                    "DATA_ABERTURA_CAMARA",
                    "SEQUENCIA_FECHAMENTO",
                    "SEQUENCIA_ABERTURA",
                    "MATURACAO",
                    "DATA_INICIO_COLETA",
                    "DATA_FIM_COLETA",
                    "LIBERADA",
                    "DATA_LIBERACAO",
                    "USUARIO_LIBERACAO",
                    "TEMPERATURA_ABERTURA",
                    "USUARIO_FECHAMENTO_CAMARA",
                    "USUARIO_ABERTURA_CAMARA",
                    "ID_DESTINO_ABATE",
                    "TEMPERATURA_FECHAMENTO",
                    "DESATIVAR_MATURACAO_MOTIVO"});
    Insert item(db_, "HISTORICO_ABERTURA_CAMARA_ITEM",
                {"ID_HISTORICO_ABERTURA_CAMARA_ITEM", "ID_HISTORICO_ABERTURA_CAMARA",
                 "ID_REGISTRO_ABATE", "BANDA", "VALOR_PH", "RESULTADO_CLASSIFICACAO",
                 "ID_DESTINO_ABATE", "DATA_LEITURA"});
    Insert record(db_, "REGISTRO_ABATE",
                  {"ID_REGISTRO_ABATE", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "DATA_ABATE",
                   "SEQUENCIA_ABATE", "ID_LOTE_ABATE", "ID_DIA", "NUMERO_BRINCO", "ID_TIPIFICACAO",
                   "RESULTADO_CLASSIFICACAO", "PROCEDENCIA_PH", "PROCEDENCIA_PH_B"});
    Insert anomaly(db_, "HISTORICO_ANOMALIA",
                   {"ID_HISTORICO_ANOMALIA", "ID_REGISTRO_ABATE", "BANDA", "PONTO_CONTROLE",
                    "CODIGO_MOTIVO", "DATA_REGISTRO", "USUARIO"});

    const int id = nextOpening_++;
    // The chamber closes 20 to 50 minutes after its last carcass was slaughtered, which is the
    // last index because the plan keeps slaughter order.
    const Carcass& last = carcasses[opening.carcasses.back()];
    const double closing = roundToSecond(last.slaughterTime + minutes(random_.between(20, 50)));
    // In minutes: 40 to 50 hours for a matured opening, otherwise 24 to 30. The chamber therefore
    // opens at least a day after it closed.
    const double chilling =
        opening.matured ? random_.between(40 * 60, 50 * 60) : random_.between(24 * 60, 30 * 60);
    const double opened = roundToSecond(closing + minutes(chilling));
    const double collectionStart = roundToSecond(opened + minutes(random_.between(5, 15)));
    // One reading takes 6 seconds and a carcass has two, so 80 carcasses need 960 seconds, or 16
    // minutes.
    const double readingStep = 6.0 / 86400.0;
    const double collectionEnd = roundToSecond(
        collectionStart + readingStep * 2.0 * static_cast<double>(opening.carcasses.size()));
    // The three are drawn separately and may be the same person.
    const Employee& closer = random_.pick(employees_);
    const Employee& opener = random_.pick(employees_);
    const Employee& releaser = random_.pick(employees_);
    // The third opening of a line's day has no responsible employee, which puts a NULL into the
    // data; no draw is taken for it.
    const std::optional<int> responsible =
        order == 3 ? std::nullopt : std::optional<int>(random_.pick(employees_).id);
    // An opening may mix lots; the destination of its first carcass's lot stands for all.
    const int mainDestination =
        lots[static_cast<size_t>(carcasses[opening.carcasses.front()].lot)].destination;

    // Bound by position, so the 21 values must follow the column list above. `order` serves as
    // both the closing and the opening sequence.
    history.row(id, line, opening.chamber, responsible, day, closing, opened, order, order,
                opening.matured ? 1 : 0, collectionStart, collectionEnd, 1,
                roundToSecond(collectionEnd + minutes(10)), releaser.login,
                twoDecimals(3.0 + random_.unit() * 4.0), closer.login, opener.login,
                mainDestination, twoDecimals(8.0 + random_.unit() * 4.0),
                !opening.matured && order % 3 == 0
                    ? OptText("Maturação desativada: pH médio da câmara acima de 5,90")
                    : std::nullopt);

    // Summed unrounded and rounded only when written, so rounding errors do not build up over a
    // long opening.
    double readingTime = collectionStart;
    for (size_t index : opening.carcasses) {
        Carcass& c = carcasses[index];
        const Lot& lot = lots[static_cast<size_t>(c.lot)];
        // A change on side 1 carries side 2 along unless that has its own: lot destination 1 with
        // procedenciaPh 3 gives 3 and 3, and with procedenciaPhB 4 it gives 3 and 4.
        const double originA = c.procedenciaPh.value_or(lot.destination);
        const double originB = c.procedenciaPhB.value_or(originA);

        std::optional<std::string> results[2];
        for (int band = 1; band <= 2; ++band) {
            SideFacts side;
            side.ph = band == 1 ? c.phA : c.phB;
            side.matured = opening.matured;
            // Finds the priority of the side's origin. Ids are small whole numbers held as double,
            // so == is exact.
            for (const DestinationLimits& d : limits_)
                if (d.id == (band == 1 ? originA : originB))
                    side.originPriority = d.priority;
            side.hasAnomaly =
                std::any_of(c.anomalies.begin(), c.anomalies.end(),
                            [band](const Anomaly& a) { return !a.band || *a.band == band; });
            // Rendering overrides everything else, and an unclassified carcass keeps NULL.
            // Otherwise the side is "EX" if fitDestinations() finds a destination for it and "MI"
            // if not, so results follow from pH, maturing, origin and anomalies and are not drawn.
            if (c.rendering)
                results[band - 1] = "GR";
            else if (c.classified)
                results[band - 1] = fitDestinations(limits_, {side}).empty() ? "MI" : "EX";
        }
        // The weaker side decides: "EX" and "MI" make the carcass "MI".
        OptText carcassResult;
        if (c.rendering)
            carcassResult = "GR";
        else if (c.classified)
            carcassResult = results[0] == "EX" && results[1] == "EX" ? "EX" : "MI";

        // Written before the items and anomalies, which refer to this record by its id.
        record.row(c.id, company, line, day, c.sequence, lot.id,
                   c.dia ? OptReal(*c.dia) : std::nullopt, c.earTag, c.typing, carcassResult,
                   c.procedenciaPh, c.procedenciaPhB);
        for (int band = 1; band <= 2; ++band) {
            item.row(nextItem_++, id, c.id, band, band == 1 ? c.phA : c.phB, results[band - 1],
                     band == 1 ? originA : originB, roundToSecond(readingTime));
            readingTime += readingStep;
        }
        // Stamped after both readings, which is the moment the next carcass's first reading
        // starts, and entered under the opener's login.
        for (const Anomaly& a : c.anomalies)
            anomaly.row(nextAnomaly_++, c.id, a.band, a.point, a.code, roundToSecond(readingTime),
                        opener.login);
    }
}

} // namespace

// Checks the options before touching the database, then writes the day in one transaction. The
// summary returned has counts only; createDemoDatabase() adds the two paths.
DemoSummary fillDemoDay(const PlantDatabase& database, const DemoOptions& options) {
    if (!options.date.isValid())
        throw DemoError("the slaughter date is not a valid date");
    if (options.head < kMinHead || options.head > kMaxHead)
        throw DemoError("the number of head must be between " + std::to_string(kMinHead) + " and " +
                        std::to_string(kMaxHead));
    database.execute("BEGIN");
    try {
        // The temporary DemoDay and its statements are gone before the commit.
        DemoSummary summary = DemoDay(database.handle(), options).build();
        // Inside the try, so a failing commit is rolled back like any other error.
        database.execute("COMMIT");
        return summary;
    } catch (...) {
        database.execute("ROLLBACK");
        // Passes the original error on; createDemoDatabase() then removes the unfinished file.
        throw;
    }
}

} // namespace r10::plantdb::demo
