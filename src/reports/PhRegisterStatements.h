#pragma once

// The statements of the pH register report, as the database expects them, in one place (the
// tests of the embedded server run these same texts). The item statement is a template: its id
// placeholders are replaced by IN lists before it runs
// (PhRegisterReport::openCarcasses).

namespace r10::reports::statements {

// Master rows: the chamber openings of one line and slaughter date (SITUACAO,
// ID_LINHA_PRODUCAO, DATA_ABATE, FILTRARCAMARA, FILTRARPROCEDENCIA, FILTRARLOTE), one row per
// opening that lists at least one half carcass. Each half passes the destination filter by its own
// side's destination, as in the items, totals and anomaly statements; TOTAL_CABECAS_CAMARA counts
// the opening's carcasses with a half listed. The halves are counted per opening first, so that
// the opening's own columns (its hours and texts) are worked out once per opening, not once per
// half. Ordered by chamber, then closing time.
inline constexpr const char* kOpeningsSql = R"SQL(SELECT * /*PRG#8431*/ FROM (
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
       Q.TOTAL_CABECAS_CAMARA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       (SELECT HI.ID_HISTORICO_ABERTURA_CAMARA,
               COUNT(DISTINCT R.ID_REGISTRO_ABATE) TOTAL_CABECAS_CAMARA
          FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA HA,
               KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,
               KAVRO_PEC.REGISTRO_ABATE R,
               KAVRO_PEC.LOTE_ABATE LO,
               KAVRO_PEC.DESTINO_ABATE DA,
               KAVRO_PEC.TIPIFICACAO_GADO T,
               KAVRO_PEC.PARAMETROS PR
 WHERE HA.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND HA.DATA_ABATE = :DATA_ABATE
   AND HI.ID_HISTORICO_ABERTURA_CAMARA = HA.ID_HISTORICO_ABERTURA_CAMARA
   AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE
   AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_TIPIFICACAO                = T.ID_TIPIFICACAO_GADO
   AND PR.CODIGO_EMPRESA               = R.CODIGO_EMPRESA
   AND DA.ID_DESTINO_ABATE             = DECODE(HI.BANDA, 1, NVL(R.PROCEDENCIA_PH, LO.ID_DESTINO_ABATE),
                                                          2, NVL(NVL(R.PROCEDENCIA_PH_B, R.PROCEDENCIA_PH), LO.ID_DESTINO_ABATE))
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
         (LO.SEQUENCIA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 4))) OR
        (:FILTRARLOTE = 0))
         GROUP BY HI.ID_HISTORICO_ABERTURA_CAMARA) Q,
       KAVRO_PEC.PARAMETROS P,
       KAVRO_PCP.LINHA_PRODUCAO L,
       KAVRO_MAT.CAMARA C,
       KAVRO_FIS.EMPRESA EMP,
       KAVRO_VEN.ENTIDADE E
 WHERE H.ID_HISTORICO_ABERTURA_CAMARA = Q.ID_HISTORICO_ABERTURA_CAMARA
   AND H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
   AND H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)
   AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA
   AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA
   AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   AND H.DATA_ABATE = :DATA_ABATE
   AND C.ATIVO = 1
   AND C.TIPO_CAMARA = 'C'
   AND (((:FILTRARCAMARA = 1) AND
         (C.CODIGO_CAMARA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 2))) OR
        (:FILTRARCAMARA = 0))
)
ORDER BY DESCRICAO_CAMARA, ID_CAMARA, DATA_FECHAMENTO_CAMARA, ID_HISTORICO_ABERTURA_CAMARA)SQL";
// Item rows: the half carcasses of the openings; template with ":ID_HISTORICO_ABERTURA_CAMARA"
// (twice) and ":ID_CAMARA" (once), plus SITUACAO, FILTRARPROCEDENCIA, FILTRARLOTE. Each half
// finds its opening by the opening's key (a look-up, not a pass over the request's openings for
// every half), and TOTAL_CABECAS counts the halves of its chamber and status: every row of such a
// partition is a peer of every other, so the count needs no order.
inline constexpr const char* kCarcassesSql = R"SQL(SELECT /*PRG#8431*/ DISTINCT T.*,
       MAX(T.LOTE) OVER(PARTITION BY T.LOTE, T.SEQUENCIAL, T.BANDA ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA),
       COUNT(*) OVER(PARTITION BY DESCRICAO_CAMARA, STATUS) TOTAL_CABECAS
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
   AND H.ID_HISTORICO_ABERTURA_CAMARA = X.ID_HISTORICO_ABERTURA_CAMARA
   AND H.ID_CAMARA = :ID_CAMARA
)T
ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA)SQL";
// Production lines of the companies the user may see, the working company's first.
inline constexpr const char* kProductionLinesSql = R"SQL(select /*PRG#8431*/ *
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
)order by campo_ordem, descricao)SQL";
// Distinct lots of every opening under key 8 (the openings of the report run), by opening: one
// statement for all the chamber headers of a run (SITUACAO, FILTRARPROCEDENCIA, FILTRARLOTE).
inline constexpr const char* kLotsSql =
    R"SQL(SELECT /*PRG#8431*/ DISTINCT T.ID_HISTORICO_ABERTURA_CAMARA, T.LOTE
  FROM(
SELECT
       H.ID_HISTORICO_ABERTURA_CAMARA,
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
   AND I.ID_HISTORICO_ABERTURA_CAMARA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 8)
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
   AND I.ID_HISTORICO_ABERTURA_CAMARA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 8)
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
   AND H.ID_HISTORICO_ABERTURA_CAMARA = X.ID_HISTORICO_ABERTURA_CAMARA
)T
ORDER BY T.ID_HISTORICO_ABERTURA_CAMARA, T.LOTE)SQL";
// Half carcasses of every opening under key 8 (the openings of the report run) counted per opening
// and conformity text: one row per text printed in the opening's totals (the halves' own results
// do not split it; SITUACAO says "Aprovadas" when every one of them is EX), the opening's texts in
// the order of their keys (SITUACAO, FILTRARPROCEDENCIA, FILTRARLOTE).
inline constexpr const char* kChamberTotalsSql =
    R"SQL(SELECT /*PRG#8431*/ id_historico_abertura_camara,
       status,
       decode(aprovadas, quantidade, 'Número de Carcaças Aprovadas:', 'Número de Carcaças Reprovadas:') situacao,
       quantidade,
       SUM(quantidade) over(PARTITION BY id_historico_abertura_camara) qtde_total
  FROM (
SELECT t.Id_Historico_Abertura_Camara,
       t.STATUS2 STATUS,
       count(t.banda) quantidade,
       count(decode(t.status1, 'EX', 1)) aprovadas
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
   AND i.Id_Historico_Abertura_Camara IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 8)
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
   AND i.Id_Historico_Abertura_Camara IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 8)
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
 WHERE h.Id_Historico_Abertura_Camara = x.Id_Historico_Abertura_Camara
)t
 GROUP BY t.Id_Historico_Abertura_Camara, t.status2
)
 ORDER BY id_historico_abertura_camara, status NULLS FIRST)SQL";
// Destination and anomaly list of every half carcass of the request. The destinations are those of
// every half; the anomalies only those of a half the report lists, as its grid shows them: a
// carcass with a typing, whose company has parameters (which decide whether each side has its
// own anomalies). Another half's anomalies are null, so the reasons count the listed halves.
inline constexpr const char* kAnomaliesSql = R"SQL(SELECT * /*PRG#8431*/ FROM (
SELECT DECODE(T.ID_TIPIFICACAO_GADO, NULL, NULL, DECODE(P.CODIGO_EMPRESA, NULL, NULL,
       SUBSTR(KAVRO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(HI.BANDA,1,'A','B') , 'AB') ),0,40))) ANOMALIAS,
       DA.SIGLA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE LO,
       KAVRO_PEC.DESTINO_ABATE DA,
       KAVRO_PEC.TIPIFICACAO_GADO T,
       KAVRO_PEC.PARAMETROS P,
       KAVRO_PCP.LINHA_PRODUCAO L,
       KAVRO_MAT.CAMARA C,
       KAVRO_FIS.EMPRESA EMP,
       KAVRO_VEN.ENTIDADE E
 WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
   AND H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)
   AND P.CODIGO_EMPRESA (+) = R.CODIGO_EMPRESA
   AND T.ID_TIPIFICACAO_GADO (+) = R.ID_TIPIFICACAO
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
SELECT DECODE(T.ID_TIPIFICACAO_GADO, NULL, NULL, DECODE(P.CODIGO_EMPRESA, NULL, NULL,
       SUBSTR(KAVRO_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(HI.BANDA,1,'A','B') , 'AB') ),0,40))) ANOMALIAS,
       DA.SIGLA
  FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H,
       KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,
       KAVRO_PEC.REGISTRO_ABATE R,
       KAVRO_PEC.LOTE_ABATE LO,
       KAVRO_PEC.DESTINO_ABATE DA,
       KAVRO_PEC.TIPIFICACAO_GADO T,
       KAVRO_PEC.PARAMETROS P,
       KAVRO_PCP.LINHA_PRODUCAO L,
       KAVRO_MAT.CAMARA C,
       KAVRO_FIS.EMPRESA EMP,
       KAVRO_VEN.ENTIDADE E
 WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
   AND H.ID_CAMARA = C.ID_CAMARA
   AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)
   AND P.CODIGO_EMPRESA (+) = R.CODIGO_EMPRESA
   AND T.ID_TIPIFICACAO_GADO (+) = R.ID_TIPIFICACAO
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
))SQL";
// pH legend of every opening under key 8 (the openings of the report run), by opening: the
// destinations under key 5 that the opening holds, by traceability class.
inline constexpr const char* kChamberLegendSql = R"SQL(SELECT  /*PRG#8431*/
        ID_HISTORICO_ABERTURA_CAMARA
       ,CLASSIFICACAO_RASTREABILIDADE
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
SELECT  H.ID_HISTORICO_ABERTURA_CAMARA
       ,A.CLASSIFICACAO_RASTREABILIDADE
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
   AND H.ID_HISTORICO_ABERTURA_CAMARA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 8)
   AND A.SIGLA IN (SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 5)
)
 GROUP BY  ID_HISTORICO_ABERTURA_CAMARA
          ,CLASSIFICACAO_RASTREABILIDADE
          ,DESCRICAO
          ,DECODE(MATURACAO,0,PH,PH_MATURADO)
          ,MINIMO_PH
          ,LIMITE_PH
          ,MINIMO_PH_MATURADO
          ,LIMITE_PH_MATURADO
          ,ID_CAMARA
          ,DESCRICAO_PH
          ,MATURACAO
 ORDER BY ID_HISTORICO_ABERTURA_CAMARA, CLASSIFICACAO_RASTREABILIDADE, DESCRICAO)SQL";
// Disqualification reasons counted from the anomaly codes under key 6.
inline constexpr const char* kqLegendaAnomalias =
    R"SQL(SELECT MD.CODIGO, MD.DESCRICAO , SUM(CL.NUMERO) QTDE
  FROM KAVRO_PEC.MOTIVO_DESCLASSIFICACAO MD, KAVRO.CLAUSULA_IN CL
 WHERE TO_CHAR(CL.CARACTER) = MD.CODIGO
   AND CL.CHAVE = 6
 GROUP BY MD.CODIGO, MD.DESCRICAO
 ORDER BY MD.CODIGO)SQL";

// The company's emission-date option (parameter CODIGO_EMPRESA), as three lines.
inline constexpr const char* kDataEmissaoLinhas[] = {"select data_emissao_relatorio",
                                                     "  from kavro_pec.parametros",
                                                     "  where codigo_empresa = :codigo_empresa"};
// One row under a key of the IN-list table (CHAVE, HABILITACAO text, QTDE number), two lines.
inline constexpr const char* kInserirClausulaLinhas[] = {
    "INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)",
    "VALUES ( :CHAVE , :HABILITACAO, :QTDE )"};

} // namespace r10::reports::statements
