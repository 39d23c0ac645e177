#pragma once

// Names and rules of the server's packages and functions that the module's statements call.
// Each is an SQL function of the session named by its dotted path with '_' for '.'
// (ServerSession.h). Procedures return NULL. Functions that read plant tables need the role
// KAVRO_USER, like the tables themselves ("ORA-01031: insufficient privileges" without it).
//
//  KAVRO_SET_NLS_PARAMETERS()          sets the session's regional parameters: date format
//                                      DD/MM/YYYY, decimal ',' and group '.' (before: the
//                                      server's defaults DD-MON-RR, '.' and ',').
//  KAVRO_PKG_KAVRO_SET_EMPRESA(n)      makes n the session's working company (any number, also 0).
//  KAVRO_PKG_KAVRO_GET_EMPRESA()       the working company, NULL until one is set.
//  KAVRO_PERMISSAO_EMPRESA(c)          1 when the session's user may work with company c (a row
//                                      of USUARIO_EMPRESA), else 0.
//  KAVRO_DIFERENCA_DATA_HORA(d1, d2)   the time between two date values, in days (never
//                                      negative, to the second); NULL when either is NULL.
//  KAVRO_HORAS(days)                   a span of days as hours.minutes, rounded to the minute:
//                                      1.1041667 (26 h 30 min) is 26.30, so TO_CHAR with
//                                      'FM999900D00' writes "26,30".
//  KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO(id_registro_abate, band)
//                                      the codes of the destinations for which side A, side B
//                                      or ('AB') the whole carcass is fit, by the rule of
//                                      DestinationRule.h, joined by ", " in order of PRIORIDADE
//                                      and SIGLA ("EU, HILTON, CHINA"); NULL when fit for none
//                                      or for an unknown carcass. The reading of a side is its
//                                      latest item (HISTORICO_ABERTURA_CAMARA_ITEM with that
//                                      BANDA, 1 for A and 2 for B); the opening of that item
//                                      decides the maturation.
//  KAVRO_PEC_PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL(id, point, 0, 0, band)
//                                      the codes (MOTIVO_DESCLASSIFICACAO.CODIGO) of the
//                                      anomalies recorded for the carcass at the control point
//                                      (HISTORICO_ANOMALIA.PONTO_CONTROLE), in the order they
//                                      were recorded, joined by ", " ("12, 15, 12"); band 'A' or
//                                      'B' takes the anomalies of that side and those of the
//                                      whole carcass (BANDA NULL), 'AB' all of them; NULL when
//                                      none. The third and fourth arguments are accepted and
//                                      not used.
//  KAVRO_PEC_PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE(id_lote_abate)
//  KAVRO_PEC_PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE(id_lote_abate)
//                                      the cattle owner's name (ENTIDADE) and the farm's name
//                                      (PROPRIEDADE_RURAL) of the lot's purchase order; NULL
//                                      when the lot has none.
// A band other than 'A', 'B' or 'AB' fails with ORA-20001.
namespace r10::plantdb::pkg {

inline constexpr const char* setNlsParameters = "KAVRO_SET_NLS_PARAMETERS";
inline constexpr const char* setEmpresa = "KAVRO_PKG_KAVRO_SET_EMPRESA";
inline constexpr const char* getEmpresa = "KAVRO_PKG_KAVRO_GET_EMPRESA";
inline constexpr const char* permissaoEmpresa = "KAVRO_PERMISSAO_EMPRESA";
inline constexpr const char* diferencaDataHora = "KAVRO_DIFERENCA_DATA_HORA";
inline constexpr const char* horas = "KAVRO_HORAS";
inline constexpr const char* concatenaDestino = "KAVRO_PEC_PKG_DESTINO_ABATE_CONCATENA_DESTINO";
inline constexpr const char* concatenaAnomalias =
    "KAVRO_PEC_PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL";
inline constexpr const char* nomePecuaristaLote = "KAVRO_PEC_PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE";
inline constexpr const char* propriedadeRuralLote =
    "KAVRO_PEC_PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE";

} // namespace r10::plantdb::pkg
