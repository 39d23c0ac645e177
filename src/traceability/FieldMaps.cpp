#include "traceability/FieldMaps.h"

#include <initializer_list>

namespace r10::traceability {
namespace {

using enum TJSONTipoCampo;

struct Row {
    const char* coluna; // dataset column; " " for JSON fields that no column supplies
    TJSONTipoCampo tipo;
    const char* chaveApi;
};

constexpr const char* kSemColuna = " ";
constexpr const char* kLote = kColunaLoteRastreabilidade;

// Slaughter lot, farm and producer.
constexpr Row kMapa1[] = {
    {"NUMERO_ORDEM_PRODUCAO", tpString, "nr_op"},
    {"DATA_ABATE", tpDate, "dt_abate"},
    {"CNPJ_FRIGORIFICO", tpString, "cnpj_emp_destino"},
    {"PROPRIEDADE_RURAL", tpString, "faz_nome"},
    {"NUMERO_CAR", tpString, "faz_num_car"},
    {"INCRA", tpString, "faz_num_incra"},
    {kSemColuna, tpString, "faz_num_lar_lau"},
    {kSemColuna, tpString, "faz_num_licenca_ambiental"},
    {kSemColuna, tpString, "faz_num_licenca_operacao"},
    {"NIRF", tpString, "faz_num_nirf"},
    {kSemColuna, tpString, "faz_num_sisbov"},
    {"PROPRIEDADE_ENDERECO", tpString, "faz_endereco"},
    {"PROPRIEDADE_CIDADE", tpString, "faz_cidade"},
    {"PROPRIEDADE_ESTADO", tpString, "faz_estado"},
    {"PROPRIEDADE_CEP", tpString, "faz_cep"},
    {kLote, tpString, "nr_lote_abate"},
    {"SEQUENCIA", tpString, "nr_escala_abate"},
    {"SEQUENCIA_INICIAL_LOTE", tpString, "nr_seq_abate"},
    {"CURRAIS", tpString, "nr_currais"},
    {"SIGLA", tpString, "mercado"},
    {"QUANTIDADE", tpInteger, "qtde"},
    {"ESPECIE", tpString, "tipo_animal"},
    {"GTAS", tpString, "gtas"},
    {"NOME_PRODUTOR", tpString, "prod_nome_razaosocial"},
    {"CNPJ_PROPRIEDADE", tpString, "prod_cpf_cnpj"},
    {"INSCRICAO_PRODUTOR", tpString, "prod_num_ie"},
    {"NUMERO_RG", tpString, "prod_rg"},
    {"RG_ORGAO_EMISSOR", tpString, "prod_rg_orgaoemissor"},
    {"DATA_NASCIMENTO_FORNECEDOR", tpDate, "prod_dt_nascimento"},
    {"ENDERECO", tpString, "prod_endereco"},
    {"CIDADE", tpString, "prod_cidade"},
    {"UF", tpString, "prod_estado"},
    {"CEP", tpString, "prod_cep"},
    {"E_MAIL", tpString, "prod_email"},
    {kSemColuna, tpDate, "dt_alteracao_escala"},
    {"NUMERO_MONITORAMENTO_TAC", tpString, "id_monitoramento"},
};

// The producer's invoice.
constexpr Row kMapa2[] = {
    {"CHAVE_ACESSO", tpString, "chave"},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", tpString, "numero"},
    {"SERIE", tpString, "serie"},
};

// The carcass, from lower-case column names.
constexpr Row kMapa3[] = {
    {"id_acabamento", tpInteger, "in_id_acabamento"},
    {"id_conformacao", tpInteger, "in_id_conformacao"},
    {"id_contusao", tpInteger, "in_flag_contusao"},
    {"data_abate", tpDate, "in_dt_abate"},
    {"id_destino_abate", tpInteger, "in_id_destino_abate"},
    {"id_destino_mercado", tpNumeric, "in_id_destino_mercado"},
    {"st_genero_animal", tpString, "in_st_genero_animal"},
    {"st_forn_cpf_cnpj", tpString, "in_st_forn_cpf_cnpj"},
    {"id_escala_abate", tpInteger, "in_nr_escala_abate"},
    {"id_empresa_abate", tpString, "in_id_empresa_abate"},
    {"st_forn_ie", tpString, "in_st_forn_ie"},
    {"id_status_integracao", tpInteger, "in_id_status_integracao"},
    {"nr_banda", tpInteger, "in_nr_banda"},
    {"id_maturidade", tpInteger, "in_id_maturidade"},
    {"nr_lote_abate", tpString, "in_nr_lote_abate"},
    {"id_raca", tpInteger, "in_id_raca"},
    {"nr_sequencial", tpInteger, "in_nr_sequencial"},
    {"nr_sequencial_final", tpInteger, "in_nr_sequencial_final"},
    {"st_sisbov", tpString, "in_st_sisbov"},
    {"st_chip", tpString, "in_st_chip"},
    {"peso", tpNumeric, "in_peso"},
    {"in_dif", tpString, "in_dif"},
    {"cod_barra_ind", tpString, "in_cod_barra_ind"},
};

// The carcass with weight and lot; map 5 drops the lot, map 6 drops the weight.
constexpr Row kMapa4[] = {
    {"DATA_ABATE", tpDate, "in_dt_abate"}, {"SEQUENCIA", tpInteger, "in_nr_sequencial"},
    {"CARCACA", tpInteger, "in_nr_banda"}, {"PESO", tpNumeric, "in_peso"},
    {kLote, tpString, "in_nr_lote_abate"},
};
constexpr Row kMapa5[] = {kMapa4[0], kMapa4[1], kMapa4[2], kMapa4[3]};
constexpr Row kMapa6[] = {kMapa4[0], kMapa4[1], kMapa4[2], kMapa4[4]};

// Supplier and sequence columns under keys beginning with v_.
constexpr Row kMapa7[] = {
    {"data_abate", tpDate, "v_dt_abate"},
    {"st_forn_cpf_cnpj", tpString, "v_forn_cpf_cnpj"},
    {"st_forn_ie", tpString, "v_forn_ie"},
    {"forn_nfs", tpString, "v_forn_nfes"},
    {"nr_lote_abate", tpString, "v_nr_lote_abate"},
    {"nr_sequencial", tpInteger, "v_nr_sequencial"},
    {"nr_sequencial_final", tpInteger, "v_nr_sequencial_final"},
    {"id_escala_abate", tpInteger, "v_nr_escala_abate"},
};

// The carcass side and its sequence.
constexpr Row kMapa8[] = {
    {"dt_abate", tpDate, "in_dt_abate"},
    {"nr_sequencial", tpInteger, "in_nr_sequencial"},
    {"nr_lote_abate", tpString, "in_nr_lote_abate"},
    {"nr_lado", tpInteger, "in_nr_lado"},
};

template <size_t N> void fill(FieldMap& map, const Row (&rows)[N]) {
    for (const Row& row : rows)
        map.add(QString::fromLatin1(row.coluna), row.tipo, QString::fromLatin1(row.chaveApi));
}

std::unique_ptr<MapeamentoDadosParaJSON>& instance() {
    static std::unique_ptr<MapeamentoDadosParaJSON> maps;
    return maps;
}

} // namespace

void FieldMap::add(const QString& nomeColunaDataSet, TJSONTipoCampo tipo,
                   const QString& nomeColunaAPI) {
    entries_.push_back(std::make_unique<TDeDadosParaJSON>(nomeColunaDataSet, nomeColunaAPI, tipo));
}

const TDeDadosParaJSON* FieldMap::find(const QString& nomeColunaDataSet) const {
    for (const auto& entry : entries_)
        if (entry->NomeColunaDataSet() == nomeColunaDataSet)
            return entry.get();
    return nullptr;
}

void FieldMap::clear() noexcept {
    // Entries are released one by one, so a destructor that misbehaves cannot keep the
    // remaining ones alive.
    while (!entries_.empty())
        entries_.pop_back();
}

MapeamentoDadosParaJSON::MapeamentoDadosParaJSON() {
    fill(maps_[0], kMapa1);
    fill(maps_[1], kMapa2);
    fill(maps_[2], kMapa3);
    fill(maps_[3], kMapa4);
    fill(maps_[4], kMapa5);
    fill(maps_[5], kMapa6);
    fill(maps_[6], kMapa7);
    fill(maps_[7], kMapa8);
}

MapeamentoDadosParaJSON::~MapeamentoDadosParaJSON() {
    for (auto& map : maps_)
        map.clear();
}

int MapeamentoDadosParaJSON::totalEntries() const {
    int total = 0;
    for (const auto& map : maps_)
        total += map.count();
    return total;
}

void initializeFieldMaps() {
    if (!instance())
        instance() = std::make_unique<MapeamentoDadosParaJSON>();
}

void finalizeFieldMaps() noexcept {
    instance().reset();
}

const MapeamentoDadosParaJSON* fieldMaps() {
    return instance().get();
}

} // namespace r10::traceability
