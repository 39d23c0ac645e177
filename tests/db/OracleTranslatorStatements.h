/*
 * Supplies SQL text and nothing else: no statement is run here and no state is kept. Fixed
 * statements are constants with named parameters, while functions build those that carry ids, a
 * company, a date or search lines in the text itself. Selections travel through KAVRO.CLAUSULA_IN:
 * rows are cleared and inserted under a CHAVE number, and later queries read them back by that
 * number, so they must be in place first. The two dialog wrappers take a finished lookup as their
 * inner SELECT. Blanks, letter case and SQL comments belong to the texts, so tidying them changes
 * what the tests exercise.
 */
#pragma once

// The SQL statements that the report module sends to the plant server, copied exactly as the
// module keeps them, and the assembly of those built at run time (item query, lookups, lookup
// dialog wrappers). Tests of the translator and of the embedded database run them.

#include <string>
#include <string_view>

namespace r10::test::statements {

// ---- session set-up and shared routines ----

inline std::string setRole(std::string_view password) {
    // The text ends in a blank so that the password can follow directly. Nothing is added around
    // the password: a caller who needs it quoted passes the quotes as part of it, and then they
    // appear in the statement.
    std::string sql = "SET ROLE KAVRO_USER IDENTIFIED BY ";
    // Appending with += works for a string_view and respects its length, so the view does not need
    // a terminating zero.
    sql += password;
    return sql;
}
// The semicolon after END is part of an anonymous PL/SQL block and has to be sent with it. The
// plain SELECT, INSERT and DELETE statements here carry none.
inline constexpr const char* kSetNlsParameters = "BEGIN KAVRO.SET_NLS_PARAMETERS; END;";
// The company is passed as the named parameter :empresa. Statements such as kCompanyLogo and
// kLineListQuery have no company parameter and call GET_EMPRESA of the same package instead.
inline constexpr const char* kSetEmpresa = "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;";
// GET_EMPRESA is called without parentheses, which the server allows for a function with no
// arguments. By its form alone it could be a column with two qualifiers, so a translator has to
// recognise it as a call.
inline constexpr const char* kCompanyLogo = "SELECT LOGOTIPO FROM KAVRO_FIS.EMPRESA\n"
                                            " WHERE CODIGO_EMPRESA = KAVRO.PKG_KAVRO.GET_EMPRESA";
// The quotes keep the column name as Data. Without them the server would fold it to DATA, and code
// that looks the column up by its exact name would miss it. DUAL is the server's one-row table, so
// exactly one clock value comes back.
inline constexpr const char* kServerClock = "SELECT SYSDATE \"Data\" FROM DUAL";
// The server accepts DELETE without FROM, which SQLite does not, so this text also tests the
// translator. It removes the rows of one key and leaves other selections alone. It belongs before
// the inserts for a key: rows left from an earlier selection would still satisfy the IN subqueries
// and widen the filter.
inline constexpr const char* kClearKey = "DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave";
// Each execution stores one number, so a selection of three chambers takes three executions with
// the same :CHAVE. The report queries read NUMERO back as chamber codes under key 2, lot sequences
// under key 4 and opening ids under key 8.
inline constexpr const char* kInsertKeyNumber = "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , \n"
                                                "NUMERO ) \n"
                                                "VALUES ( :CHAVE , :DADOS )";
// The value parameter is called :DADOS here as in the number and text variants, but it fills a
// date column. The caller has to choose the statement by the kind of value, because the parameter
// name does not tell them apart.
inline constexpr const char* kInsertKeyDate = "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , \n"
                                              "DATA )\n"
                                              "VALUES ( :CHAVE , :DADOS )";
// Texts are read back from CARACTER and compared with DESTINO_ABATE.SIGLA: key 3 filters the
// report by destination, and key 5 limits the pH legend to the listed destinations.
inline constexpr const char* kInsertKeyText = "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , \n"
                                              "CARACTER ) \n"
                                              "VALUES ( :CHAVE , :DADOS )";
// A text and a count share one row here. kAnomalyLegendQuery reads such rows under key 6, joins
// CARACTER to the reason code and sums NUMERO for each code, so two rows for the same code with 3
// and 4 give a QTDE of 7.
inline constexpr const char* kInsertKeyTextQuantity =
    "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)\n"
    "VALUES ( :CHAVE , :HABILITACAO, :QTDE )";
// The names are in lower case, unlike the statements above. Unquoted names are not case-sensitive
// on the server, so they mean the same tables and columns, and a translator has to treat both
// spellings alike.
inline constexpr const char* kEmissionDateOption = "select data_emissao_relatorio\n"
                                                   "  from kavro_pec.parametros\n"
                                                   "  where codigo_empresa = :codigo_empresa";

// ---- report queries ----

// The master query: one row per chamber opening of a line and slaughter date.
inline constexpr const char* kMasterQuery = R"SQL(SELECT * /*PRG#8431*/ FROM (
SELECT DISTINCT H.*,
       'Serviço de Inspeção Federal - '||CASE WHEN (NOT (L.SIF IS NULL)) AND (NOT (L.LOCAL_PRODUCAO IS NULL)) THEN
                                 L.SIF||' - '||L.LOCAL_PRODUCAO
                         ELSE (EMP.SIF||' - '|| NVL(L.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END SIF,
       L.DESCRICAO DESCRICAO_LINHA,
       C.CODIGO_CAMARA,
       C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,
       E.CODIGO_ENTIDADE,
       E.NOME NOME_ENTIDADE,
       TRIM(USER) USUARIO,
       REPLACE( TO_CHAR(KAVRO.HORAS(KAVRO.DIFERENCA_DATA_HORA(H.DATA_ABERTURA_CAMARA, H.DATA_FECHAMENTO_CAMARA)) , 'FM999900D00') , ',', ':' ) TOTAL_HORAS,
       DECODE(H.MATURACAO,1,'MATURAÇÃO','SEM MATURAÇÃO') DESC_MATURACA,
       DECODE(:SITUACAO,0,'Conforme',DECODE(:SITUACAO,1,'Não Conforme','Todas')) SITUACAO_FILTRO,
       P.OBSERVACAO_CHECAGEM_PH,
       (COUNT(*) OVER(PARTITION BY C.DESCRICAO ORDER BY C.DESCRICAO))/2 TOTAL_CABECAS_CAMARA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE LO,
       KAVRO_PEC.DESTINO_ABATE DA,
       KAVRO_PEC.PARAMETROS P,
       KAVRO_PCP.LINHA_PRODUCAO L,
       KAVRO_MAT.CAMARA C,
       KAVRO_FIS.EMPRESA EMP,
       KAVRO_VEN.ENTIDADE E
 WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
   AND H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)
   AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA
   AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA
   AND DA.ID_DESTINO_ABATE             = NVL(R.PROCEDENCIA_PH, LO.ID_DESTINO_ABATE)
   AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND H.DATA_ABATE = :DATA_ABATE
   AND (
        ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
        OR
        ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
        OR
        (:SITUACAO = 2)
       )
   AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE
   AND H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND (((:FILTRARCAMARA = 1) AND
         (C.CODIGO_CAMARA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 2))) OR
        (:FILTRARCAMARA = 0))
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (LO.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
)
ORDER BY DESCRICAO_CAMARA
)SQL";

// The item query template: its ":ID_HISTORICO_ABERTURA_CAMARA" and ":ID_CAMARA" comparisons
// are replaced by id lists before it runs (see itemQuery()).
inline constexpr const char* kItemQueryTemplate = R"SQL(SELECT /*PRG#8431*/ DISTINCT T.*,
       MAX(T.LOTE) OVER(PARTITION BY T.LOTE, T.SEQUENCIAL, T.BANDA ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA),
       COUNT(*) OVER(PARTITION BY DESCRICAO_CAMARA, STATUS ORDER BY DESCRICAO_CAMARA, STATUS) TOTAL_CABECAS
  FROM(
SELECT
       H.ID_CAMARA,
       C.CODIGO_CAMARA,
       C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,
       X.LOTE,
       X.SEQUENCIAL,
       X.BANDA,
       X.NUMERO_DIA,
       X.VALOR_PH,
       X.STATUS1,
       X.STATUS2 STATUS,
       X.SEQUENCIA_ABATE,
       X.CLASSIFICACAO_RASTREABILIDADE,
       X.PROCEDENCIA,
       X.ANOMALIAS,
       X.ID_HISTORICO_ABERTURA_CAMARA
 FROM(
SELECT I.ID_HISTORICO_ABERTURA_CAMARA,
       L.SEQUENCIA NUMERO_LOTE,
       R.SEQUENCIA_ABATE SEQUENCIAL,
       DECODE(I.BANDA,1,'A','B') BANDA,
       NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,
       I.VALOR_PH,
       i.resultado_classificacao STATUS1,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,
       L.SEQUENCIA LOTE,
       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,
       DA.CLASSIFICACAO_RASTREABILIDADE,
       DA.SIGLA PROCEDENCIA,
       SUBSTR(KAVRO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB') ),0,40) ANOMALIAS
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE L,
       KAVRO_PEC.DIA D,
       KAVRO_PEC.DESTINO_ABATE DA,
       KAVRO_PEC.TIPIFICACAO_GADO T ,
       KAVRO_PEC.PARAMETROS P
 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
   AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
   AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND R.ID_DIA = D.ID_DIA (+)
   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
   AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)
   AND R.ID_TIPIFICACAO                = T.ID_TIPIFICACAO_GADO
   and i.banda = 1
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
union all
SELECT I.ID_HISTORICO_ABERTURA_CAMARA,
       L.SEQUENCIA NUMERO_LOTE,
       R.SEQUENCIA_ABATE SEQUENCIAL,
       DECODE(I.BANDA,1,'A','B') BANDA,
       NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,
       I.VALOR_PH,
       i.resultado_classificacao  STATUS1,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,
       L.SEQUENCIA LOTE,
       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,
       DA.CLASSIFICACAO_RASTREABILIDADE,
       DA.SIGLA PROCEDENCIA,
       SUBSTR(KAVRO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB') ),0,40) ANOMALIAS
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE L,
       KAVRO_PEC.DIA D,
       KAVRO_PEC.DESTINO_ABATE DA,
       KAVRO_PEC.TIPIFICACAO_GADO T ,
       KAVRO_PEC.PARAMETROS P
 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
   AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
   AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND R.ID_DIA = D.ID_DIA (+)
   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
   AND DA.ID_DESTINO_ABATE             = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), L.ID_DESTINO_ABATE)
   AND R.ID_TIPIFICACAO                = T.ID_TIPIFICACAO_GADO
   and i.banda = 2
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
      )X,
       KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       KAVRO_MAT.CAMARA C
 WHERE H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_HISTORICO_ABERTURA_CAMARA = NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)
   AND H.ID_CAMARA = :ID_CAMARA
)T
ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA
)SQL";

// The production lines offered in the request window.
inline constexpr const char* kLineListQuery = R"SQL(select /*PRG#8431*/ *
 from(
select l.id_linha_producao,
       l.codigo_empresa,
       l.descricao descricao,
       decode(l.codigo_empresa, KAVRO.PKG_KAVRO.Get_Empresa, 1, 2) campo_ordem
from kavro_pcp.linha_producao l,
     kavro_fis.empresa e
where l.codigo_empresa = e.codigo_empresa
  AND l.Ativa=1
  AND KAVRO.PERMISSAO_EMPRESA( e.codigo_empresa) = 1
  AND l.tipo_processo = 'M'
)order by campo_ordem, descricao
)SQL";

// The lots of one chamber opening, for the group header.
inline constexpr const char* kLotsQuery = R"SQL(SELECT /*PRG#8431*/ DISTINCT T.LOTE
  FROM(
SELECT
       H.ID_CAMARA,
       C.NUMERO_CAMARA,
       C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,
       X.LOTE,
       X.SEQUENCIAL,
       X.BANDA,
       X.NUMERO_DIA,
       X.VALOR_PH,
       X.STATUS,
       X.SEQUENCIA_ABATE,
       X.CLASSIFICACAO_RASTREABILIDADE
 FROM(
SELECT I.ID_HISTORICO_ABERTURA_CAMARA,
       L.SEQUENCIA NUMERO_LOTE,
       R.SEQUENCIA_ABATE SEQUENCIAL,
       DECODE(I.BANDA,1,'A','B') BANDA,
       D.NUMERO_DIA,
       I.VALOR_PH,
       I.RESULTADO_CLASSIFICACAO STATUS,
       L.SEQUENCIA LOTE,
       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,
       DA.CLASSIFICACAO_RASTREABILIDADE,
       DA.SIGLA PROCEDENCIA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE L,
       KAVRO_PEC.DIA D,
       KAVRO_PEC.DESTINO_ABATE DA
 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
   AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND R.ID_DIA = D.ID_DIA (+)
   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
   AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)
   and i.banda = 1
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
union all
SELECT I.ID_HISTORICO_ABERTURA_CAMARA,
       L.SEQUENCIA NUMERO_LOTE,
       R.SEQUENCIA_ABATE SEQUENCIAL,
       DECODE(I.BANDA,1,'A','B') BANDA,
       D.NUMERO_DIA,
       I.VALOR_PH,
       I.RESULTADO_CLASSIFICACAO STATUS,
       L.SEQUENCIA LOTE,
       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,
       DA.CLASSIFICACAO_RASTREABILIDADE,
       DA.SIGLA PROCEDENCIA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE L,
       KAVRO_PEC.DIA D,
       KAVRO_PEC.DESTINO_ABATE DA
 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
   AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND R.ID_DIA = D.ID_DIA (+)
   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
   AND DA.ID_DESTINO_ABATE             = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), L.ID_DESTINO_ABATE)
   and i.banda = 2
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
      )X,
       KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       KAVRO_MAT.CAMARA C
 WHERE H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_HISTORICO_ABERTURA_CAMARA = NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)
   AND H.ID_CAMARA = :ID_CAMARA
)T
ORDER BY T.LOTE
)SQL";

// Half carcasses of one opening counted by status.
inline constexpr const char* kTotalQuery = R"SQL(SELECT /*PRG#8431*/ status,
       decode(status1, 'EX', 'Número de Carcaças Aprovadas:', 'Número de Carcaças Reprovadas:') situacao,
       quantidade,
       SUM(quantidade) over() qtde_total
  FROM (
SELECT t.status1,
       t.STATUS2 STATUS,
       count(t.banda) quantidade
  FROM(
SELECT
       DISTINCT x.*
 FROM(
SELECT i.Id_Historico_Abertura_Camara,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,
       d.numero_dia,
       i.valor_ph,
       i.resultado_classificacao  STATUS1 ,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,
       i.banda
  FROM kavro_pec.historico_abertura_camara_item i,
       kavro_pec.registro_abate r,
       kavro_pec.lote_abate l,
       kavro_pec.dia d,
       kavro_pec.tipificacao_gado t ,
       kavro_pec.destino_abate da,
       kavro_pec.parametros p
 WHERE i.id_registro_abate = r.id_registro_abate
   AND r.id_lote_abate = l.id_lote_abate
   AND p.codigo_empresa = r.codigo_empresa
   AND r.id_dia = d.id_dia (+)
   AND i.Id_Historico_Abertura_Camara = :Id_Historico_Abertura_Camara
   AND r.id_tipificacao = t.id_tipificacao_gado
   AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)
   and i.banda = 1
   AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
 union all
 SELECT i.Id_Historico_Abertura_Camara,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,
       d.numero_dia,
       i.valor_ph,
       i.resultado_classificacao  STATUS1 ,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,
       i.banda
  FROM kavro_pec.historico_abertura_camara_item i,
       kavro_pec.registro_abate r,
       kavro_pec.lote_abate l,
       kavro_pec.dia d,
       kavro_pec.tipificacao_gado t ,
       kavro_pec.destino_abate da,
       kavro_pec.parametros p
 WHERE i.id_registro_abate = r.id_registro_abate
   AND r.id_lote_abate = l.id_lote_abate
   AND p.codigo_empresa = r.codigo_empresa
   AND r.id_dia = d.id_dia (+)
   AND i.Id_Historico_Abertura_Camara = :Id_Historico_Abertura_Camara
   AND r.id_tipificacao = t.id_tipificacao_gado
   AND DA.ID_DESTINO_ABATE             = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), L.ID_DESTINO_ABATE)
   and i.banda = 2
   AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
      )x,
       kavro_pec.historico_abertura_camara h
 WHERE h.Id_Historico_Abertura_Camara = nvl(x.Id_Historico_Abertura_Camara,h.Id_Historico_Abertura_Camara)
   and h.id_camara = :id_camara
)t
 GROUP BY t.status1, t.status2
)
)SQL";

// Destination and anomaly list of every half carcass of the request.
inline constexpr const char* kAnomaliesQuery = R"SQL(SELECT * /*PRG#8431*/ FROM (
SELECT SUBSTR(KAVRO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(HI.BANDA,1,'A','B') , 'AB') ),0,40) ANOMALIAS,
       DA.SIGLA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE LO,
       KAVRO_PEC.DESTINO_ABATE DA,
       KAVRO_PEC.PARAMETROS P,
       KAVRO_PCP.LINHA_PRODUCAO L,
       KAVRO_MAT.CAMARA C,
       KAVRO_FIS.EMPRESA EMP,
       KAVRO_VEN.ENTIDADE E
 WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
   AND H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)
   AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA
   AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA
   AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, lo.ID_DESTINO_ABATE)
   and hi.banda =1
   AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND H.DATA_ABATE = :DATA_ABATE
   AND (
        ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
        OR
        ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
        OR
        (:SITUACAO = 2)
       )
   AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE
   AND H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND (((:FILTRARCAMARA = 1) AND
         (C.CODIGO_CAMARA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 2))) OR
        (:FILTRARCAMARA = 0))
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (LO.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
union all
SELECT SUBSTR(KAVRO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(HI.BANDA,1,'A','B') , 'AB') ),0,40) ANOMALIAS,
       DA.SIGLA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE LO,
       KAVRO_PEC.DESTINO_ABATE DA,
       KAVRO_PEC.PARAMETROS P,
       KAVRO_PCP.LINHA_PRODUCAO L,
       KAVRO_MAT.CAMARA C,
       KAVRO_FIS.EMPRESA EMP,
       KAVRO_VEN.ENTIDADE E
 WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
   AND H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)
   AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA
   AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA
   AND DA.ID_DESTINO_ABATE             = nvl(NVL(r.procedencia_ph_b,r.procedencia_ph), lo.ID_DESTINO_ABATE)
   and hi.banda =2
   AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND H.DATA_ABATE = :DATA_ABATE
   AND (
        ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
        OR
        ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
        OR
        (:SITUACAO = 2)
       )
   AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE
   AND H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND (((:FILTRARCAMARA = 1) AND
         (C.CODIGO_CAMARA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 2))) OR
        (:FILTRARCAMARA = 0))
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (LO.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
)
)SQL";

// The pH legend of one opening.
inline constexpr const char* kLegendQuery = R"SQL(SELECT  /*PRG#8431*/
        CLASSIFICACAO_RASTREABILIDADE
       ,DESCRICAO
       ,DECODE(MATURACAO,0,PH,PH_MATURADO) PH
       ,MINIMO_PH
       ,LIMITE_PH
       ,MINIMO_PH_MATURADO
       ,LIMITE_PH_MATURADO
       ,ID_CAMARA
       ,DESCRICAO_PH
       ,MATURACAO
FROM (
SELECT  A.CLASSIFICACAO_RASTREABILIDADE
       ,A.SIGLA||' - '||A.DESCRICAO DESCRICAO
       ,CASE WHEN (A.MINIMO_PH IS NOT NULL) AND (A.LIMITE_PH IS NOT NULL) THEN
                 '>= '||to_char(A.MINIMO_PH, 'FM999G999G999D90')||' E <= '||to_char(A.LIMITE_PH, 'FM999G999G999D90')
               WHEN (A.MINIMO_PH IS NOT NULL) THEN
                 '>= '||to_char(A.MINIMO_PH, 'FM999G999G999D90')
               WHEN (A.LIMITE_PH IS NOT NULL) THEN
                 '<= '||to_char(A.LIMITE_PH, 'FM999G999G999D90')
         END PH
         ,CASE WHEN (A.MINIMO_PH_MATURADO IS NOT NULL) AND (A.LIMITE_PH_MATURADO IS NOT NULL) THEN
                 '>= '||to_char(A.MINIMO_PH_MATURADO, 'FM999G999G999D90')||' E <= '||to_char(A.LIMITE_PH_MATURADO, 'FM999G999G999D90')
               WHEN (A.MINIMO_PH_MATURADO IS NOT NULL) THEN
                 '>= '||to_char(A.MINIMO_PH_MATURADO, 'FM999G999G999D90')
               WHEN (A.LIMITE_PH_MATURADO IS NOT NULL) THEN
                 '<= '||to_char(A.LIMITE_PH_MATURADO, 'FM999G999G999D90')
         END PH_MATURADO
       ,A.MINIMO_PH
       ,A.LIMITE_PH
       ,A.MINIMO_PH_MATURADO
       ,A.LIMITE_PH_MATURADO
       ,C.ID_CAMARA
       ,DECODE(H.MATURACAO,0,'pH Aceito','pH Aceito Maturacao') DESCRICAO_PH
       ,H.MATURACAO
  FROM  KAVRO_PEC.DESTINO_ABATE A,
        KAVRO_MAT.CAMARA C,
        KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HA,
        KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H
 WHERE A.CLASSIFICACAO_RASTREABILIDADE IS NOT NULL
   AND A.ID_DESTINO_ABATE = HA.ID_DESTINO_ABATE
   AND H.ID_HISTORICO_ABERTURA_CAMARA = HA.ID_HISTORICO_ABERTURA_CAMARA
   AND H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_CAMARA = :ID_CAMARA
   AND H.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
   AND A.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 5)
)
 GROUP BY  CLASSIFICACAO_RASTREABILIDADE
          ,DESCRICAO
          ,DECODE(MATURACAO,0,PH,PH_MATURADO)
          ,MINIMO_PH
          ,LIMITE_PH
          ,MINIMO_PH_MATURADO
          ,LIMITE_PH_MATURADO
          ,ID_CAMARA
          ,DESCRICAO_PH
          ,MATURACAO
 ORDER BY CLASSIFICACAO_RASTREABILIDADE
)SQL";

// Half carcasses of every printed opening (key 8) counted by status.
inline constexpr const char* kGrandTotalQuery = R"SQL(SELECT /*PRG#8431*/ status,
       decode(status1, 'EX', 'Número de Carcaças Aprovadas:', 'Número de Carcaças Reprovadas:') situacao,
       quantidade,
       SUM(quantidade) over() qtde_total
  FROM (
SELECT t.status1,
       t.STATUS2 STATUS,
       count(t.banda) quantidade
  FROM(
SELECT
       DISTINCT x.*
 FROM(
SELECT i.Id_Historico_Abertura_Camara,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,
       d.numero_dia,
       i.valor_ph,
       i.resultado_classificacao  STATUS1 ,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,
       i.banda
  FROM kavro_pec.historico_abertura_camara_item i,
       kavro_pec.registro_abate r,
       kavro_pec.lote_abate l,
       kavro_pec.dia d,
       kavro_pec.tipificacao_gado t ,
       kavro_pec.destino_abate da,
       kavro_pec.parametros p
 WHERE i.id_registro_abate = r.id_registro_abate
   AND r.id_lote_abate = l.id_lote_abate
   AND p.codigo_empresa = r.codigo_empresa
   AND r.id_dia = d.id_dia (+)
   AND r.id_tipificacao = t.id_tipificacao_gado
   AND DA.ID_DESTINO_ABATE             = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)
   and i.banda = 1
   AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
   and exists (select 1 from kavro.clausula_in ci where ci.numero = i.id_historico_abertura_camara and chave = 8)
 union all
 SELECT i.Id_Historico_Abertura_Camara,
       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,
       d.numero_dia,
       i.valor_ph,
       i.resultado_classificacao  STATUS1 ,
       SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),1,100) STATUS2,
       i.banda
  FROM kavro_pec.historico_abertura_camara_item i,
       kavro_pec.registro_abate r,
       kavro_pec.lote_abate l,
       kavro_pec.dia d,
       kavro_pec.tipificacao_gado t ,
       kavro_pec.destino_abate da,
       kavro_pec.parametros p
 WHERE i.id_registro_abate = r.id_registro_abate
   AND r.id_lote_abate = l.id_lote_abate
   AND p.codigo_empresa = r.codigo_empresa
   AND r.id_dia = d.id_dia (+)
   AND r.id_tipificacao = t.id_tipificacao_gado
   AND DA.ID_DESTINO_ABATE             = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), L.ID_DESTINO_ABATE)
   and i.banda = 2
  AND (
      ((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX'))
      OR
      ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX'))
      OR
      (:SITUACAO = 2)
       )
   AND (((:FILTRARPROCEDENCIA = 1) AND
         (DA.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 3))) OR
        (:FILTRARPROCEDENCIA = 0))
   AND (((:FILTRARLOTE = 1) AND
         (L.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
   and exists (select 1 from kavro.clausula_in ci where ci.numero = i.id_historico_abertura_camara and chave = 8)
      )x
)t
 GROUP BY t.status1, t.status2
)
)SQL";

// Disqualification reasons with their counts (key 6).
inline constexpr const char* kAnomalyLegendQuery =
    R"SQL(SELECT MD.CODIGO, MD.DESCRICAO , SUM(CL.NUMERO) QTDE
  FROM KAVRO_PEC.MOTIVO_DESCLASSIFICACAO MD, KAVRO.CLAUSULA_IN CL
 WHERE TO_CHAR(CL.CARACTER) = MD.CODIGO
   AND CL.CHAVE = 6
 GROUP BY MD.CODIGO, MD.DESCRICAO
 ORDER BY MD.CODIGO
)SQL";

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
    // Folds the letters A to Z and leaves other bytes alone, so accented UTF-8 text passes through
    // unchanged and the locale has no say. The result has exactly as many bytes as the input.
    // replaceAll depends on that, because it searches the folded copy and cuts the original at the
    // same positions.
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The loop changes the copy through a reference. For C the sum is 'C' - 'A' + 'a', which
        // is 'c'; the arithmetic is done in int, hence the cast back to char.
        for (char& c : out)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return out;
    };
    // Builds a new string from left to right: the text before a match, then the id list in place
    // of the match, and finally the tail. Inserted ids are not searched again, so their content
    // cannot cause another replacement or an endless loop.
    auto replaceAll = [&](const std::string& text, std::string_view from, std::string_view ids) {
        // The search text is folded as well, since callers write :Id_Historico_Abertura_Camara
        // while the template has it in capitals. It starts with a blank and has one blank on each
        // side of the equals sign, so a comparison spaced differently in the template would be
        // left as it is.
        const std::string needle = lower(from);
        // The folded copy serves for searching alone. Output is cut from text, so the rest of the
        // query keeps its letter case, including accented names and quoted values such as 'EX',
        // where case matters.
        const std::string folded = lower(text);
        std::string out;
        // Index of the first character of text not yet copied or replaced. It starts at 0, which
        // makes the final append copy the whole text when nothing matches.
        std::string::size_type done = 0;
        // The first search begins at the start and later ones at done, just behind the previous
        // match. Both positions refer to folded and to text alike, because the two have the same
        // length.
        for (auto at = folded.find(needle); at != std::string::npos;
             at = folded.find(needle, done)) {
            // Copies the stretch between the previous match and this one. With the ids 5,6 the
            // line H.ID_CAMARA = :ID_CAMARA is copied up to the column name, and the next lines
            // then add IN (5,6) to it.
            out.append(text, done, at - done);
            out += " IN (";
            // The ids go in as written, so the caller supplies a comma-separated list such as 5,6
            // without brackets. It needs at least one id, because the server does not accept an
            // empty IN list.
            out += ids;
            out += ')';
            // Steps over the whole comparison, including its blank and equals sign. Without this
            // the old parameter would be copied behind the new list, and the search would find the
            // same place again.
            done = at + needle.size();
        }
        // The part after the last match holds the closing brackets and the ORDER BY, so leaving it
        // out would cut the statement short.
        out.append(text, done);
        return out;
    };
    // The opening comparison occurs twice, once in each half of the UNION ALL, and the chamber
    // comparison once in the outer block. Neither search text is contained in the other, because
    // the colon stands directly before the name, so the order of the two passes does not matter.
    // The parameters :SITUACAO, :FILTRARPROCEDENCIA and :FILTRARLOTE stay in the result and still
    // have to be bound.
    return replaceAll(
        replaceAll(kItemQueryTemplate, " = :Id_Historico_Abertura_Camara", openingIds),
        " = :id_camara", chamberIds);
}

// The lot lookup for a company and the date text shown in the date editor.
inline std::string lotLookup(std::string_view company, std::string_view shownDate) {
    // The head stops right after o.codigo_empresa =, so it is not a complete statement until the
    // company and the pieces below follow in this order.
    std::string sql = kLotLookupHead;
    // The company is written as a bare value and not as a parameter, so it has to be the text of a
    // number, such as 12.
    sql += company;
    // The leading blanks keep the company number apart from the word and. The opening quote starts
    // a text literal that is compared with a date column, so the date must be written in the form
    // the session converts.
    sql += "   and l.data =  '";
    // Copies the date byte by byte and doubles each apostrophe, as SQL requires inside a literal.
    // The text 1'2 becomes 1''2 and still reads as one value. An ordinary date such as 01/02/2024
    // passes unchanged.
    for (char c : shownDate) {
        // The character itself is written first and the extra apostrophe after it, so a quote ends
        // up as exactly two. Working on bytes is fine for UTF-8, where no multi-byte character
        // contains the apostrophe byte.
        sql += c;
        if (c == '\'')
            sql += '\'';
    }
    // The closing quote is added after the loop because it ends the literal and must stay single.
    sql += "'";
    // Leaves out lots already stored under key 4, the key by which the report queries filter lots,
    // so a lot that has been chosen is not offered again. The name l.sequencia refers to the outer
    // query, which makes the subquery run against each candidate lot.
    sql += "   and not exists (select 1 from kavro.clausula_in c where c.chave = 4 and c.numero = "
           "l.sequencia) ";
    // This clause has to come last. When the lookup is placed inside a dialog wrapper, the ORDER
    // BY ends up within the inner SELECT.
    sql += " order by l.sequencia ";
    return sql;
}

// The chamber lookup for a company and a slaughter date written as dd/mm/yyyy.
inline std::string chamberLookup(std::string_view company, std::string_view date) {
    // The head breaks off inside an EXISTS subquery, just after A.CODIGO_EMPRESA =, so one bracket
    // is still open when the company is appended. It has already left out the chambers stored
    // under key 1 and those whose type is not 'C'.
    std::string sql = kChamberLookupHead;
    // As in lotLookup, the company stands as a bare number and is followed by the blanks at the
    // start of the next piece, which keep it from running into AND.
    sql += company;
    // Ties the stock address to the chamber of the outer query and closes the bracket the head
    // left open. Without the tie, one address of the company would let chambers of other companies
    // through.
    sql += "                  AND E.ID_CAMARA = C.ID_CAMARA) ";
    // A second condition keeps the chambers that have at least one opening for the slaughter date.
    // EXISTS does not multiply rows, so a chamber opened three times that day is still listed
    // once, which a plain join would not ensure.
    sql += "   AND EXISTS (SELECT 1  ";
    sql += "                FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H ";
    sql += "               WHERE H.ID_CAMARA   =  C.ID_CAMARA  ";
    sql += "                 AND H.DATA_ABATE  =  ";
    // The quote, the date, the closing quote and the bracket are added one after another. For
    // 01/02/2024 the four pieces make '01/02/2024'), which ends both the literal and the second
    // EXISTS.
    sql += "'";
    // The date goes between the quotes as given, so it must be a plain dd/mm/yyyy text. It is
    // compared with a whole value of DATA_ABATE, which means that a stored time other than
    // midnight would not match.
    sql += date;
    sql += "'";
    sql += ")";
    // C is the chamber table here. The head also uses C for KAVRO.CLAUSULA_IN, but that meaning
    // ends with the brackets of its own subquery.
    sql += " ORDER BY C.CODIGO_CAMARA ASC   ";
    return sql;
}

// The multi-selection dialog's statement around a caller's SELECT, with a search condition line
// (may be empty) and an active-flag line (may be empty), lines joined by line breaks.
inline std::string multiSelectionWrapper(std::string_view callerSql, std::string_view condition,
                                         std::string_view activeLine) {
    // The caller's SELECT becomes a derived table, so the dialog can filter on its result columns,
    // including computed ones, without knowing how they are made. The two blanks before FROM
    // belong to the statement's text.
    std::string sql = "SELECT T.*  FROM (\n";
    // The inner statement is inserted unchanged and must not end in a semicolon, which would cut
    // the wrapper in two.
    sql += callerSql;
    // The line break before the bracket matters: if the caller's SQL ended in a line comment, a
    // bracket on the same line would be swallowed by it. The alias T lets the lines that follow
    // name a column as T.SEL, for instance.
    sql += "\n) T \n/* Clausula WHERE */\n";
    // The wrapper adds no WHERE keyword, just the comment that marks the place, so the condition
    // line has to bring its own. When it is empty, its line break is left out too and the two
    // marker comments follow each other directly.
    if (!condition.empty()) {
        sql += condition;
        sql += '\n';
    }
    // No line break follows the second marker yet. One is added along with the active-flag line,
    // so the statement does not end in an empty line when that line is missing.
    sql += "/* Clausula ORDER BY */";
    // The line lands after the ORDER BY marker but is taken as it comes. Whether it starts with
    // WHERE or AND depends on whether a condition was written above, and that choice is left to
    // the caller.
    if (!activeLine.empty()) {
        sql += '\n';
        sql += activeLine;
    }
    // With SELECT 1 A FROM DUAL inside and both optional lines empty, the text has five lines: the
    // outer SELECT, the inner one, the bracket with T, and the two marker comments.
    return sql;
}

// The single-selection dialog's statement around a caller's SELECT, with a search condition
// line (may be empty) and the column to order by (may be empty).
inline std::string singleSelectionWrapper(std::string_view callerSql, std::string_view condition,
                                          std::string_view orderField) {
    // Unlike the multi-selection form, this one selects a bare star and gives the derived table no
    // alias, so a condition line has to name columns without a T prefix. The server and SQLite
    // both accept a derived table without a name.
    std::string sql = "SELECT * FROM (\n";
    sql += callerSql;
    // The line break again keeps the closing bracket clear of a trailing line comment in the
    // caller's SQL. The bracket ends the derived table, so what follows applies to its result and
    // not to the inner SELECT.
    sql += "\n)\n/* Clausula WHERE */\n";
    // The same rule as in the multi-selection form: the line carries its own WHERE, and an empty
    // one leaves neither a keyword nor a blank line behind.
    if (!condition.empty()) {
        sql += condition;
        sql += '\n';
    }
    sql += "/* Clausula ORDER BY */";
    // Without an order field the statement ends at the marker comment, and the rows keep whatever
    // order the inner SELECT yields. The keyword is written here and not by the caller, so an
    // empty field cannot leave a dangling ORDER BY.
    if (!orderField.empty()) {
        // The name is quoted because lookup columns carry aliases such as "Código" and
        // "Descrição", whose mixed case would be lost without quotes. Quoting also makes the
        // server match the name exactly: a column written without quotes in the lookup, such as
        // SEL, must be passed in capitals.
        sql += "\nORDER BY \"";
        sql += orderField;
        // Closes the name. The field is one column name without quotes of its own; a list such as
        // A, B would be read as a single odd name and not as two columns. No direction is added,
        // so the order is ascending.
        sql += '"';
    }
    return sql;
}

} // namespace r10::test::statements
