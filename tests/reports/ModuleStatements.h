#pragma once

// The SQL statements that the report module sends to the plant server, and the assembly of those
// built at run time (item query, lookups, lookup dialog wrappers). Tests of the translator and of
// the embedded database run them. The pH register's statements are the module's own texts
// (reports/PhRegisterStatements.h); the others are copied exactly as the module keeps them.

#include <string>
#include <string_view>

#include "reports/PhRegisterStatements.h"

namespace r10::test::statements {

// ---- session set-up and shared routines ----

inline std::string setRole(std::string_view password) {
    std::string sql = "SET ROLE KAVRO_USER IDENTIFIED BY ";
    sql += password;
    return sql;
}
inline constexpr const char* kSetNlsParameters = "BEGIN KAVRO.SET_NLS_PARAMETERS; END;";
inline constexpr const char* kSetEmpresa = "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;";
inline constexpr const char* kCompanyLogo = "SELECT LOGOTIPO FROM KAVRO_FIS.EMPRESA\n"
                                            " WHERE CODIGO_EMPRESA = KAVRO.PKG_KAVRO.GET_EMPRESA";
inline constexpr const char* kServerClock = "SELECT SYSDATE \"Data\" FROM DUAL";
inline constexpr const char* kClearKey = "DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave";
inline constexpr const char* kInsertKeyNumber = "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , \n"
                                                "NUMERO ) \n"
                                                "VALUES ( :CHAVE , :DADOS )";
inline constexpr const char* kInsertKeyDate = "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , \n"
                                              "DATA )\n"
                                              "VALUES ( :CHAVE , :DADOS )";
inline constexpr const char* kInsertKeyText = "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , \n"
                                              "CARACTER ) \n"
                                              "VALUES ( :CHAVE , :DADOS )";
inline constexpr const char* kInsertKeyTextQuantity =
    "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)\n"
    "VALUES ( :CHAVE , :HABILITACAO, :QTDE )";
inline constexpr const char* kEmissionDateOption = "select data_emissao_relatorio\n"
                                                   "  from kavro_pec.parametros\n"
                                                   "  where codigo_empresa = :codigo_empresa";

// ---- report queries ----

// The master query: one row per chamber opening of a line and slaughter date.
inline constexpr const char* kMasterQuery = reports::statements::kOpeningsSql;

// The item query template: its ":ID_HISTORICO_ABERTURA_CAMARA" and ":ID_CAMARA" comparisons
// are replaced by id lists before it runs (see itemQuery()).
inline constexpr const char* kItemQueryTemplate = reports::statements::kCarcassesSql;

// The production lines offered in the request window.
inline constexpr const char* kLineListQuery = reports::statements::kProductionLinesSql;

// The lots of every opening of the report run (key 8) by opening, for the chamber headers.
inline constexpr const char* kLotsQuery = reports::statements::kLotsSql;

// Half carcasses of every opening of the report run (key 8) counted by opening and status.
inline constexpr const char* kTotalQuery = reports::statements::kChamberTotalsSql;

// Destination and anomaly list of every half carcass of the request.
inline constexpr const char* kAnomaliesQuery = reports::statements::kAnomaliesSql;

// The pH legend of every opening of the report run (key 8), by opening.
inline constexpr const char* kLegendQuery = reports::statements::kChamberLegendSql;

// Disqualification reasons with their counts (key 6).
inline constexpr const char* kAnomalyLegendQuery = reports::statements::kqLegendaAnomalias;

// ---- lookups of the request window ----

// The destination lookup, complete.
inline constexpr const char* kDestinationLookup =
    R"SQL(select 0 SEL       ,d.sigla "Destino"       ,d.descricao "Descrição"       , d.ativo     from kavro_pec.destino_abate d  where d.tipo_destino = 'P'    and not exists (select 1 from kavro.clausula_in c where c.chave = 3 and c.caracter = d.sigla)  order by prioridade )SQL";

// The fixed head of the lot lookup; lotLookup() completes it.
inline constexpr const char* kLotLookupHead =
    R"SQL(select 0 SEL       ,l.sequencia "Sequência"      ,'( '||l.sequencia||' )'||kavro_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - '||kavro_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) "Propriedade Rural"    from kavro_pec.lote_abate l       ,kavro_pec.ordem_compra_gado o  where l.id_ordem_compra_gado = o.id_ordem_compra_gado    and o.codigo_empresa = )SQL";

// The fixed head of the chamber lookup; chamberLookup() completes it.
inline constexpr const char* kChamberLookupHead =
    R"SQL(SELECT 0 SEL,        C.CODIGO_CAMARA "Código",        C.DESCRICAO "Descrição" ,        C.ATIVO                     FROM KAVRO_MAT.CAMARA C  WHERE  C.TIPO_CAMARA = 'C'   AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN C WHERE C.CHAVE = 1)    AND EXISTS (SELECT 1                   FROM KAVRO_MAT.ENDERECO_ALMOXARIFADO E                      ,KAVRO_MAT.ALMOXARIFADO A                 WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO                   AND A.CODIGO_EMPRESA = )SQL";

// The item query for the given openings and chambers, as the report builds it: every
// " = :Id_Historico_Abertura_Camara" and " = :id_camara" (any case) becomes " IN (<ids>)".
inline std::string itemQuery(std::string_view openingIds, std::string_view chamberIds) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return out;
    };
    auto replaceAll = [&](const std::string& text, std::string_view from, std::string_view ids) {
        const std::string needle = lower(from);
        const std::string folded = lower(text);
        std::string out;
        std::string::size_type done = 0;
        for (auto at = folded.find(needle); at != std::string::npos;
             at = folded.find(needle, done)) {
            out.append(text, done, at - done);
            out += " IN (";
            out += ids;
            out += ')';
            done = at + needle.size();
        }
        out.append(text, done);
        return out;
    };
    return replaceAll(
        replaceAll(kItemQueryTemplate, " = :Id_Historico_Abertura_Camara", openingIds),
        " = :id_camara", chamberIds);
}

// The lot lookup for a company and the date text shown in the date editor.
inline std::string lotLookup(std::string_view company, std::string_view shownDate) {
    std::string sql = kLotLookupHead;
    sql += company;
    sql += "   and l.data =  '";
    for (char c : shownDate) {
        sql += c;
        if (c == '\'')
            sql += '\'';
    }
    sql += "'";
    sql += "   and not exists (select 1 from kavro.clausula_in c where c.chave = 4 and c.numero = "
           "l.sequencia) ";
    sql += " order by l.sequencia ";
    return sql;
}

// The chamber lookup for a company and a slaughter date written as dd/mm/yyyy.
inline std::string chamberLookup(std::string_view company, std::string_view date) {
    std::string sql = kChamberLookupHead;
    sql += company;
    sql += "                  AND E.ID_CAMARA = C.ID_CAMARA) ";
    sql += "   AND EXISTS (SELECT 1  ";
    sql += "                FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H ";
    sql += "               WHERE H.ID_CAMARA   =  C.ID_CAMARA  ";
    sql += "                 AND H.DATA_ABATE  =  ";
    sql += "'";
    sql += date;
    sql += "'";
    sql += ")";
    sql += " ORDER BY C.CODIGO_CAMARA ASC   ";
    return sql;
}

// The multi-selection dialog's statement around a caller's SELECT, with a search condition line
// (may be empty) and an active-flag line (may be empty), lines joined by line breaks.
inline std::string multiSelectionWrapper(std::string_view callerSql, std::string_view condition,
                                         std::string_view activeLine) {
    std::string sql = "SELECT T.*  FROM (\n";
    sql += callerSql;
    sql += "\n) T \n/* Clausula WHERE */\n";
    if (!condition.empty()) {
        sql += condition;
        sql += '\n';
    }
    sql += "/* Clausula ORDER BY */";
    if (!activeLine.empty()) {
        sql += '\n';
        sql += activeLine;
    }
    return sql;
}

// The single-selection dialog's statement around a caller's SELECT, with a search condition
// line (may be empty) and the column to order by (may be empty).
inline std::string singleSelectionWrapper(std::string_view callerSql, std::string_view condition,
                                          std::string_view orderField) {
    std::string sql = "SELECT * FROM (\n";
    sql += callerSql;
    sql += "\n)\n/* Clausula WHERE */\n";
    if (!condition.empty()) {
        sql += condition;
        sql += '\n';
    }
    sql += "/* Clausula ORDER BY */";
    if (!orderField.empty()) {
        sql += "\nORDER BY \"";
        sql += orderField;
        sql += '"';
    }
    return sql;
}

} // namespace r10::test::statements
