#pragma once

// A small plant day whose answers are worked out by hand, shared by the tests of the report's
// statements and of the report itself (each adds the few rows its cases need).
//
// Timestamps are days since 30/12/1899: 46370 is 14/12/2026.
//
// Company 1 (SIF 4507, Campo Grande-MS) has line 1 'ABATE' (process M) and line 2 'DESOSSA'
// (process D); company 2 has line 3 with its own SIF and place; company 3, on which the user has
// no permission, has line 4. Chambers 1 and 2 are active of type 'C', chamber 3 is inactive,
// chamber 4 is of type 'S'. On 14/12/2026 line 1 opened chamber 1 twice (openings 10, without
// maturation, and 11, with it), chamber 2 once (12), chambers 3 and 4 once each (13, 14);
// opening 15 is chamber 2 on the day before.
//
// Carcass  seq lot(seq, destination)  result  opening  sides
//   100     1   7 EU                   EX       10      A 5.60  B 5.70
//   101     2   8 CHN, side B to MI    MI       10      A 5.90  B 6.20  (rendering typing)
//   102     3   7 EU                   none     11      A 5.50  B 5.50
//   103     4   7 EU                   EX       12      A 5.60  B 5.60  (A: anomalies 12, 15)
//   104     5   7 EU                   EX       13      ...
//   105     6   7 EU                   EX       14      ...
//   106     1   7 EU                   EX       15      (the day before)
namespace r10::test {

inline constexpr const char* kPlantDay = R"SQL(
INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF) VALUES
  (1, 'Frigorífico Teste', '4507', 'Campo Grande', 'MS'), (2, 'Filial', '2583', 'Rio Verde', 'GO'),
  (3, 'Curtume', NULL, 'Três Lagoas', 'MS');
INSERT INTO USUARIO_EMPRESA VALUES ('QUALIDADE', 1), ('QUALIDADE', 2);
INSERT INTO PARAMETROS VALUES (1, 1, 1, 'Checar em 24 h'), (2, 0, 0, NULL);
INSERT INTO LINHA_PRODUCAO VALUES (1, 1, 'ABATE', 1, 'M', NULL, NULL),
  (2, 1, 'DESOSSA', 1, 'D', NULL, NULL), (3, 2, 'ABATE RV', 1, 'M', '9999', 'Rio Verde-GO'),
  (4, 3, 'CURTUME', 1, 'M', NULL, NULL);
INSERT INTO CAMARA VALUES (1, 101, '01', 'Resfriamento 01', 'C', 1, 400),
  (2, 102, '02', 'Resfriamento 02', 'C', 1, 400), (3, 103, '03', 'Antiga', 'C', 0, 400),
  (4, 104, '04', 'Sequestro', 'S', 1, 40);
INSERT INTO ALMOXARIFADO VALUES (10, 1, 'Câmaras Frias', 1), (20, 2, 'Câmaras RV', 1);
INSERT INTO ENDERECO_ALMOXARIFADO VALUES (1, 10, 1, NULL), (2, 10, 2, NULL), (3, 10, 3, NULL),
  (4, 10, 4, NULL);
INSERT INTO ENTIDADE VALUES (50, 1001, 'Marcos Souza Lima', 'F', NULL, NULL, NULL),
  (51, 1002, 'João Batista Ferreira', 'P', NULL, NULL, NULL);
INSERT INTO PROPRIEDADE_RURAL VALUES (60, 'Fazenda Santa Rita', 51, 'Coxim', 'MS');
INSERT INTO ORDEM_COMPRA_GADO VALUES (70, 1, 901, 46360, 51, 60, 5), (71, 1, 902, 46360, 51, 60, 1);
INSERT INTO DESTINO_ABATE VALUES
  (1, 'EU', 'União Europeia', 'P', 1, 1, 'A', 5.40, 5.80, 5.40, 5.90),
  (3, 'CHN', 'China', 'P', 1, 3, 'C', 5.40, 6.00, NULL, 6.10),
  (7, 'MI', 'Mercado Interno', 'M', 1, 9, NULL, NULL, NULL, NULL, NULL);
INSERT INTO LOTE_ABATE VALUES (1, 7, 46370, 70, 1, 5), (2, 8, 46370, 71, 3, 1),
  (3, 7, 46369, NULL, 1, 1);
INSERT INTO DIA VALUES (1, '105350012345678', 46300);
INSERT INTO TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, GRAXARIA, MOTIVO_DESCLASSIFICACAO) VALUES
  (1, 0, NULL), (2, 1, 'Graxaria - contusão generalizada');
INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES (12, 'pH acima do limite', 1),
  (15, 'Contaminação fecal', 1), (17, 'Abscesso vacinal', 1);
INSERT INTO HISTORICO_ABERTURA_CAMARA (ID_HISTORICO_ABERTURA_CAMARA, ID_LINHA_PRODUCAO, ID_CAMARA,
  ID_ENTIDADE_FUNCIONARIO, DATA_ABATE, DATA_FECHAMENTO_CAMARA, DATA_ABERTURA_CAMARA, MATURACAO)
  VALUES (10, 1, 1, 50, 46370, 46370.6076388889, 46371.7118055556, 0),
         (11, 1, 1, NULL, 46370, 46370.75, 46372.5, 1),
         (12, 1, 2, 50, 46370, 46370.7, 46371.8, 0),
         (13, 1, 3, 50, 46370, 46370.7, 46371.8, 0),
         (14, 1, 4, 50, 46370, 46370.7, 46371.8, 0),
         (15, 1, 2, 50, 46369, 46369.7, 46370.8, 0);
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE, ID_LOTE_ABATE,
  ID_DIA, NUMERO_BRINCO, ID_TIPIFICACAO, RESULTADO_CLASSIFICACAO, PROCEDENCIA_PH,
  PROCEDENCIA_PH_B) VALUES
  (100, 1, 1, 1, 1, 'BR0000000100', 1, 'EX', NULL, NULL),
  (101, 1, 2, 2, NULL, 'BR0000000101', 2, 'MI', NULL, 7),
  (102, 1, 3, 1, NULL, 'BR0000000102', 1, NULL, NULL, NULL),
  (103, 1, 4, 1, NULL, 'BR0000000103', 1, 'EX', NULL, NULL),
  (104, 1, 5, 1, NULL, 'BR0000000104', 1, 'EX', NULL, NULL),
  (105, 1, 6, 1, NULL, 'BR0000000105', 1, 'EX', NULL, NULL),
  (106, 1, 1, 3, NULL, 'BR0000000106', 1, 'EX', NULL, NULL);
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA_ITEM,
  ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO,
  ID_DESTINO_ABATE) VALUES
  (1, 10, 100, 1, 5.60, 'EX', 1), (2, 10, 100, 2, 5.70, 'EX', 1),
  (3, 10, 101, 1, 5.90, 'GR', 3), (4, 10, 101, 2, 6.20, 'GR', 7),
  (5, 11, 102, 1, 5.50, NULL, 1), (6, 11, 102, 2, 5.50, NULL, 1),
  (7, 12, 103, 1, 5.60, 'MI', 1), (8, 12, 103, 2, 5.60, 'EX', 1),
  (9, 13, 104, 1, 5.60, 'EX', 1), (10, 13, 104, 2, 5.60, 'EX', 1),
  (11, 14, 105, 1, 5.60, 'EX', 1), (12, 14, 105, 2, 5.60, 'EX', 1),
  (13, 15, 106, 1, 5.60, 'EX', 1), (14, 15, 106, 2, 5.60, 'EX', 1);
INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, BANDA, PONTO_CONTROLE,
  CODIGO_MOTIVO) VALUES (1, 103, 1, 'PH', 12), (2, 103, 1, 'PH', 15);
)SQL";

} // namespace r10::test
