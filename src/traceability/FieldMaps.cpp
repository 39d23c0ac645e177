/*
 * Holds the column-to-JSON pairings as constant tables and turns them into owned entries when the
 * module-wide FieldMaps is built. Its constructor copies one table into each map, and lookups then
 * work on those entries, not on the tables. One pointer holds the built object:
 * initializeFieldMaps sets it, fieldMaps lends it out and finalizeFieldMaps empties it, so
 * whatever was borrowed is valid only between those two calls.
 */
#include "traceability/FieldMaps.h"

#include <initializer_list>

namespace r10::traceability {
namespace {

using enum JsonFieldType;

// The field order here, type before JSON name, matches FieldMap::add; the FieldMapEntry
// constructor takes the type last.
struct Row {
    const char* column; // dataset column; " " for JSON fields that no column supplies
    JsonFieldType type;
    const char* apiField;
};

// An ordinary key to FieldMap: find(" ") on the slaughter lot map gives its first blank row,
// faz_num_lar_lau, and the later ones are reached only by index.
constexpr const char* kNoColumn = " ";
// One column feeds two JSON names: nr_lote_abate in the slaughter lot map and in_nr_lote_abate in
// the carcass maps that carry the lot.
constexpr const char* kLotColumn = kTraceabilityLotColumn;

// Slaughter lot, farm and producer.
constexpr Row kSlaughterLotMap[] = {
    {"NUMERO_ORDEM_PRODUCAO", String, "nr_op"},
    {"DATA_ABATE", Date, "dt_abate"},
    {"CNPJ_FRIGORIFICO", String, "cnpj_emp_destino"},
    {"PROPRIEDADE_RURAL", String, "faz_nome"},
    {"NUMERO_CAR", String, "faz_num_car"},
    {"INCRA", String, "faz_num_incra"},
    {kNoColumn, String, "faz_num_lar_lau"},
    {kNoColumn, String, "faz_num_licenca_ambiental"},
    {kNoColumn, String, "faz_num_licenca_operacao"},
    {"NIRF", String, "faz_num_nirf"},
    {kNoColumn, String, "faz_num_sisbov"},
    {"PROPRIEDADE_ENDERECO", String, "faz_endereco"},
    {"PROPRIEDADE_CIDADE", String, "faz_cidade"},
    {"PROPRIEDADE_ESTADO", String, "faz_estado"},
    {"PROPRIEDADE_CEP", String, "faz_cep"},
    {kLotColumn, String, "nr_lote_abate"},
    {"SEQUENCIA", String, "nr_escala_abate"},
    {"SEQUENCIA_INICIAL_LOTE", String, "nr_seq_abate"},
    {"CURRAIS", String, "nr_currais"},
    {"SIGLA", String, "mercado"},
    {"QUANTIDADE", Integer, "qtde"},
    {"ESPECIE", String, "tipo_animal"},
    {"GTAS", String, "gtas"},
    {"NOME_PRODUTOR", String, "prod_nome_razaosocial"},
    {"CNPJ_PROPRIEDADE", String, "prod_cpf_cnpj"},
    {"INSCRICAO_PRODUTOR", String, "prod_num_ie"},
    {"NUMERO_RG", String, "prod_rg"},
    {"RG_ORGAO_EMISSOR", String, "prod_rg_orgaoemissor"},
    {"DATA_NASCIMENTO_FORNECEDOR", Date, "prod_dt_nascimento"},
    {"ENDERECO", String, "prod_endereco"},
    {"CIDADE", String, "prod_cidade"},
    {"UF", String, "prod_estado"},
    {"CEP", String, "prod_cep"},
    {"E_MAIL", String, "prod_email"},
    {kNoColumn, Date, "dt_alteracao_escala"},
    {"NUMERO_MONITORAMENTO_TAC", String, "id_monitoramento"},
};

// The producer's invoice.
constexpr Row kProducerInvoiceMap[] = {
    {"CHAVE_ACESSO", String, "chave"},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", String, "numero"},
    {"SERIE", String, "serie"},
};

// The carcass, from lower-case column names.
constexpr Row kCarcassMap[] = {
    {"id_acabamento", Integer, "in_id_acabamento"},
    {"id_conformacao", Integer, "in_id_conformacao"},
    {"id_contusao", Integer, "in_flag_contusao"},
    {"data_abate", Date, "in_dt_abate"},
    {"id_destino_abate", Integer, "in_id_destino_abate"},
    {"id_destino_mercado", Numeric, "in_id_destino_mercado"},
    {"st_genero_animal", String, "in_st_genero_animal"},
    {"st_forn_cpf_cnpj", String, "in_st_forn_cpf_cnpj"},
    {"id_escala_abate", Integer, "in_nr_escala_abate"},
    {"id_empresa_abate", String, "in_id_empresa_abate"},
    {"st_forn_ie", String, "in_st_forn_ie"},
    {"id_status_integracao", Integer, "in_id_status_integracao"},
    {"nr_banda", Integer, "in_nr_banda"},
    {"id_maturidade", Integer, "in_id_maturidade"},
    {"nr_lote_abate", String, "in_nr_lote_abate"},
    {"id_raca", Integer, "in_id_raca"},
    {"nr_sequencial", Integer, "in_nr_sequencial"},
    {"nr_sequencial_final", Integer, "in_nr_sequencial_final"},
    {"st_sisbov", String, "in_st_sisbov"},
    {"st_chip", String, "in_st_chip"},
    {"peso", Numeric, "in_peso"},
    {"in_dif", String, "in_dif"},
    {"cod_barra_ind", String, "in_cod_barra_ind"},
};

// The carcass with weight and lot; map 5 (kCarcassWeightMap) drops the lot, map 6
// (kCarcassLotMap) drops the weight.
constexpr Row kCarcassWeightLotMap[] = {
    {"DATA_ABATE", Date, "in_dt_abate"},      {"SEQUENCIA", Integer, "in_nr_sequencial"},
    {"CARCACA", Integer, "in_nr_banda"},      {"PESO", Numeric, "in_peso"},
    {kLotColumn, String, "in_nr_lote_abate"},
};
// Rows are picked by position: 3 is the weight, 4 the lot. A row inserted earlier in
// kCarcassWeightLotMap would shift what both derived tables pick, and still compile.
constexpr Row kCarcassWeightMap[] = {kCarcassWeightLotMap[0], kCarcassWeightLotMap[1],
                                     kCarcassWeightLotMap[2], kCarcassWeightLotMap[3]};
constexpr Row kCarcassLotMap[] = {kCarcassWeightLotMap[0], kCarcassWeightLotMap[1],
                                  kCarcassWeightLotMap[2], kCarcassWeightLotMap[4]};

// Supplier and sequence columns under keys beginning with v_.
constexpr Row kSupplierSequenceMap[] = {
    {"data_abate", Date, "v_dt_abate"},
    {"st_forn_cpf_cnpj", String, "v_forn_cpf_cnpj"},
    {"st_forn_ie", String, "v_forn_ie"},
    {"forn_nfs", String, "v_forn_nfes"},
    {"nr_lote_abate", String, "v_nr_lote_abate"},
    {"nr_sequencial", Integer, "v_nr_sequencial"},
    {"nr_sequencial_final", Integer, "v_nr_sequencial_final"},
    {"id_escala_abate", Integer, "v_nr_escala_abate"},
};

// The carcass side and its sequence.
constexpr Row kCarcassSideMap[] = {
    {"dt_abate", Date, "in_dt_abate"},
    {"nr_sequencial", Integer, "in_nr_sequencial"},
    {"nr_lote_abate", String, "in_nr_lote_abate"},
    {"nr_lado", Integer, "in_nr_lado"},
};

// Takes the table's length from its array type, so a new row needs no count changed. It appends,
// so filling the same map twice would double its entries.
template <size_t N> void fill(FieldMap& map, const Row (&rows)[N]) {
    for (const Row& row : rows)
        map.add(QString::fromLatin1(row.column), row.type, QString::fromLatin1(row.apiField));
}

// A function-local static, created on first use, so it does not depend on the initialization order
// of other source files. The reference lets callers replace or reset the pointer itself.
std::unique_ptr<FieldMaps>& instance() {
    static std::unique_ptr<FieldMaps> maps;
    return maps;
}

} // namespace

// Appends without looking for duplicates. Each entry has its own allocation, so pointers given by
// find survive later growth of the vector.
void FieldMap::add(const QString& datasetColumn, JsonFieldType type, const QString& apiField) {
    entries_.push_back(std::make_unique<FieldMapEntry>(datasetColumn, apiField, type));
}

// Scans in insertion order and respects case: "DATA_ABATE" is found in map 4, but map 3 holds it
// only as "data_abate".
const FieldMapEntry* FieldMap::find(const QString& datasetColumn) const {
    for (const auto& entry : entries_)
        if (entry->datasetColumn() == datasetColumn)
            return entry.get();
    return nullptr;
}

// Works from the last entry to the first and leaves an empty map that add can fill again.
void FieldMap::clear() noexcept {
    // Entries are released one by one, so a destructor that misbehaves cannot keep the
    // remaining ones alive.
    while (!entries_.empty())
        entries_.pop_back();
}

// The index is one below the public number: kCarcassMap in maps_[2] is map(3). Reordering the
// targets would change what callers get for a number.
FieldMaps::FieldMaps() {
    fill(maps_[0], kSlaughterLotMap);
    fill(maps_[1], kProducerInvoiceMap);
    fill(maps_[2], kCarcassMap);
    fill(maps_[3], kCarcassWeightLotMap);
    fill(maps_[4], kCarcassWeightMap);
    fill(maps_[5], kCarcassLotMap);
    fill(maps_[6], kSupplierSequenceMap);
    fill(maps_[7], kCarcassSideMap);
}

FieldMaps::~FieldMaps() {
    for (auto& map : maps_)
        map.clear();
}

// Counts blank-column rows too: 36 + 3 + 23 + 5 + 4 + 4 + 8 + 4 = 87 with the tables above.
int FieldMaps::totalEntries() const {
    int total = 0;
    for (const auto& map : maps_)
        total += map.count();
    return total;
}

// A repeated call keeps the existing maps, so borrowed pointers stay valid; after
// finalizeFieldMaps it builds a new set.
void initializeFieldMaps() {
    if (!instance())
        instance() = std::make_unique<FieldMaps>();
}

// Does nothing when no maps exist, so it may be called twice or without initialization.
void finalizeFieldMaps() noexcept {
    instance().reset();
}

// The caller borrows the result and must not delete it.
const FieldMaps* fieldMaps() {
    return instance().get();
}

} // namespace r10::traceability
