-- The plant server kit for PostgreSQL, part 3: the server's packages and functions.
--
-- A package routine S.P.R is the function "S"."P_R"; a stand-alone function S.F is "S"."F";
-- procedures are functions returning VOID. They give the answers of the embedded plant
-- database's routines (see plantdb/PackageFunctions.h for the rules). The routines that read
-- plant tables run with the caller's rights, so the role gate of the tables applies to them
-- too. Session state lives in the session's own settings:
--   kavro.empresa                  the working company (empty: none set)
--   kavro.nls_date_format          the session date format, DD-MON-RR until SET_NLS_PARAMETERS
--   kavro.nls_numeric_characters   decimal and group separators, '.,' until SET_NLS_PARAMETERS
-- Run by a superuser after kit-tables.sql.

SET ROLE "KAVRO_OWNER";

CREATE FUNCTION "KAVRO"."SET_NLS_PARAMETERS"()
RETURNS VOID LANGUAGE sql VOLATILE
SET search_path = pg_catalog
AS $$
    SELECT set_config('kavro.nls_date_format', 'DD/MM/YYYY', FALSE),
           set_config('kavro.nls_numeric_characters', ',.', FALSE);
    SELECT NULL::VOID
$$;

CREATE FUNCTION "KAVRO"."PKG_KAVRO_SET_EMPRESA"(company NUMERIC)
RETURNS VOID LANGUAGE sql VOLATILE
SET search_path = pg_catalog
AS $$
    SELECT set_config('kavro.empresa', COALESCE(company::TEXT, ''), FALSE);
    SELECT NULL::VOID
$$;

CREATE FUNCTION "KAVRO"."PKG_KAVRO_GET_EMPRESA"()
RETURNS NUMERIC LANGUAGE sql STABLE
SET search_path = pg_catalog
AS $$ SELECT NULLIF(current_setting('kavro.empresa', TRUE), '')::NUMERIC $$;

CREATE FUNCTION "KAVRO"."PERMISSAO_EMPRESA"(company NUMERIC)
RETURNS NUMERIC LANGUAGE plpgsql STABLE
SET search_path = pg_catalog
AS $$
BEGIN
    PERFORM "KAVRO_SERVER"."ROLE_ENABLED"();
    IF company IS NULL THEN
        RETURN 0;
    END IF;
    RETURN CASE WHEN EXISTS (SELECT 1 FROM "KAVRO"."USUARIO_EMPRESA"
                             WHERE "USUARIO" = session_user AND "CODIGO_EMPRESA" = company)
                THEN 1 ELSE 0 END;
END
$$;

-- The time between two dates in days, never negative, to the second.
CREATE FUNCTION "KAVRO"."DIFERENCA_DATA_HORA"(first TIMESTAMP, second TIMESTAMP)
RETURNS NUMERIC LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog
AS $$ SELECT round(abs(extract(EPOCH FROM second - first))) / 86400 $$;

-- A span of days as hours.minutes, rounded to the minute (1.1041667 -> 26.30).
CREATE FUNCTION "KAVRO"."HORAS"(days NUMERIC)
RETURNS NUMERIC LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog
AS $$
    SELECT sign(days) * round(div(m, 60) + mod(m, 60) / 100.0, 2)
    FROM (SELECT round(abs(days) * 1440) AS m) AS minutes
$$;

-- 'A', 'B' and 'AB' as the sides they name (1, 2 or both); anything else is ORA-20001.
CREATE FUNCTION "KAVRO_PEC"."REQUIRE_BAND"(band TEXT)
RETURNS INTEGER[] LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog
AS $$
BEGIN
    CASE band
        WHEN 'A' THEN RETURN ARRAY[1];
        WHEN 'B' THEN RETURN ARRAY[2];
        WHEN 'AB' THEN RETURN ARRAY[1, 2];
        ELSE RAISE EXCEPTION 'ORA-20001: banda inválida: use ''A'', ''B'' ou ''AB'''
                 USING ERRCODE = 'P0001';
    END CASE;
END
$$;

-- The two lists the register asks for every half it prints (destinations, anomalies) are
-- one-row table functions NAME_ROWS in plain SQL: no SET clause, every name schema-qualified,
-- so the server folds their query into the calling statement's plan and reads the gate and the
-- plant tables once per statement, not once per row. The module's translator calls them in that
-- form wherever a statement calls NAME; NAME itself stays a scalar function for anyone else.
-- They read plant tables with the caller's rights, so the role gate of the tables applies.

-- Whether one side of a carcass (its latest pH reading, whether that opening matured it, the
-- priority of the side's origin, whether an anomaly bars it) is fit for a destination (its
-- priority, traceability class and pH limits): TRUE, FALSE, or NULL where a destination's
-- priority is missing (which does not bar it). The one rule of both list forms below.
CREATE FUNCTION "KAVRO_PEC"."SIDE_FITS"(
    ph NUMERIC, matured BOOLEAN, origin_priority NUMERIC, has_anomaly BOOLEAN,
    priority NUMERIC, traceability_class TEXT, minimum_ph NUMERIC, limit_ph NUMERIC,
    minimum_matured_ph NUMERIC, limit_matured_ph NUMERIC)
RETURNS BOOLEAN LANGUAGE sql IMMUTABLE
AS $$
    SELECT ph IS NOT NULL
       AND origin_priority IS NOT NULL
       AND origin_priority <= priority
       AND NOT (COALESCE(traceability_class, '') <> '' AND has_anomaly)
       AND CASE WHEN matured
                THEN (minimum_matured_ph IS NULL OR ph >= minimum_matured_ph)
                 AND (limit_matured_ph IS NULL OR ph <= limit_matured_ph)
                ELSE (minimum_ph IS NULL OR ph >= minimum_ph)
                 AND (limit_ph IS NULL OR ph <= limit_ph)
           END
$$;

-- The destinations a carcass's side A, side B or ('AB') the whole carcass is fit for, joined by
-- ", " in order of PRIORIDADE and SIGLA; NULL when none or for an unknown carcass. Worked out
-- from the plant tables each time; CONCATENA_DESTINO_ROWS below first looks in the report run's
-- lists.
CREATE FUNCTION "KAVRO_PEC"."DESTINATION_LIST"(carcass NUMERIC, band TEXT)
RETURNS TABLE ("CONCATENA_DESTINO" TEXT) LANGUAGE sql STABLE
AS $$
    WITH carcass_origin AS (
        SELECT COALESCE(R."PROCEDENCIA_PH", L."ID_DESTINO_ABATE") AS origin_a,
               COALESCE(R."PROCEDENCIA_PH_B", R."PROCEDENCIA_PH", L."ID_DESTINO_ABATE")
                   AS origin_b
        FROM "KAVRO_PEC"."REGISTRO_ABATE" R
        LEFT JOIN "KAVRO_PEC"."LOTE_ABATE" L ON L."ID_LOTE_ABATE" = R."ID_LOTE_ABATE"
        WHERE R."ID_REGISTRO_ABATE" = carcass),
    sides AS (
        SELECT S.side, O."PRIORIDADE" AS origin_priority,
               reading.ph, COALESCE(reading.matured, FALSE) AS matured,
               EXISTS (SELECT 1 FROM "KAVRO_PEC"."HISTORICO_ANOMALIA" A
                       WHERE A."ID_REGISTRO_ABATE" = carcass
                         AND (A."BANDA" IS NULL OR A."BANDA" = S.side)) AS has_anomaly
        FROM carcass_origin CO
        CROSS JOIN LATERAL (VALUES (1, CO.origin_a), (2, CO.origin_b)) AS S(side, origin)
        LEFT JOIN "KAVRO_PEC"."DESTINO_ABATE" O ON O."ID_DESTINO_ABATE" = S.origin
        LEFT JOIN LATERAL (
            SELECT I."VALOR_PH" AS ph, H."MATURACAO" = 1 AS matured
            FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM" I
            JOIN "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA" H
              ON H."ID_HISTORICO_ABERTURA_CAMARA" = I."ID_HISTORICO_ABERTURA_CAMARA"
            WHERE I."ID_REGISTRO_ABATE" = carcass AND I."BANDA" = S.side
            ORDER BY I."ID_HISTORICO_ABERTURA_CAMARA_ITEM" DESC LIMIT 1) AS reading ON TRUE
        WHERE band = 'AB' OR S.side = CASE band WHEN 'A' THEN 1 ELSE 2 END)
    SELECT NULLIF(string_agg(D."SIGLA", ', ' ORDER BY D."PRIORIDADE", D."SIGLA" COLLATE "C"), '')
        FROM "KAVRO_PEC"."DESTINO_ABATE" D
        -- An unknown band is ORA-20001 even for an unknown carcass.
        WHERE CASE WHEN band IN ('A', 'B', 'AB') THEN EXISTS (SELECT 1 FROM carcass_origin)
                   ELSE "KAVRO_PEC"."REQUIRE_BAND"(band) IS NULL END
          AND D."ATIVO" = 1 AND D."TIPO_DESTINO" = 'P'
          AND NOT EXISTS (
              SELECT 1 FROM sides
              WHERE NOT "KAVRO_PEC"."SIDE_FITS"(
                  sides.ph, sides.matured, sides.origin_priority, sides.has_anomaly,
                  D."PRIORIDADE", D."CLASSIFICACAO_RASTREABILIDADE", D."MINIMO_PH", D."LIMITE_PH",
                  D."MINIMO_PH_MATURADO", D."LIMITE_PH_MATURADO"))
$$;

-- A report run asks for the destination list of every half it prints twice (its item rows and
-- the openings' totals), and each answer costs the server some 40 us
-- of plan nodes. The run writes its openings under key 8 of CLAUSULA_IN before it asks; the
-- session then works out the lists of those openings' halves once, with the band the report's
-- statements ask for (side A or B when the company's PARAMETROS split by side, else 'AB'), into
-- its temporary table RUN_DESTINATION_LISTS (made at logon with CLAUSULA_IN). Writing an
-- opening under key 8 again (the next run) works its lists out again, so a run never reads an
-- earlier run's answers; taking it out of key 8 (a new request clears the key) drops them.
-- Any other call is worked out as it comes.
CREATE FUNCTION "KAVRO_SERVER"."KEEP_RUN_DESTINATION_LISTS"()
RETURNS TRIGGER LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF TG_LEVEL = 'STATEMENT' THEN
        -- After a DELETE, UPDATE or TRUNCATE: only the openings still under key 8 keep lists.
        DELETE FROM pg_temp."RUN_DESTINATION_LISTS" K
            WHERE NOT EXISTS (SELECT 1 FROM pg_temp."CLAUSULA_IN" C
                              WHERE C."CHAVE" = 8 AND C."NUMERO" = K."OPENING");
        RETURN NULL;
    END IF;
    -- The lists of all the opening's halves in one statement: the same rule as DESTINATION_LIST
    -- (SIDE_FITS for every side asked for), worked out for the whole set at once.
    INSERT INTO pg_temp."RUN_DESTINATION_LISTS" ("OPENING", "CARCASS", "BAND", "LIST")
    WITH asked AS (
        SELECT DISTINCT I."ID_REGISTRO_ABATE" AS carcass,
               CASE P."UTILIZA_DESCLASSIFICACAO_BANDA"
                   WHEN 1 THEN CASE I."BANDA" WHEN 1 THEN 'A' ELSE 'B' END
                   ELSE 'AB' END AS band
        FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM" I
        JOIN "KAVRO_PEC"."REGISTRO_ABATE" R ON R."ID_REGISTRO_ABATE" = I."ID_REGISTRO_ABATE"
        JOIN "KAVRO_PEC"."PARAMETROS" P ON P."CODIGO_EMPRESA" = R."CODIGO_EMPRESA"
        WHERE I."ID_HISTORICO_ABERTURA_CAMARA" = NEW."NUMERO"),
    sides AS (
        SELECT a.carcass, a.band, S.side, S.origin
        FROM asked a
        JOIN "KAVRO_PEC"."REGISTRO_ABATE" R ON R."ID_REGISTRO_ABATE" = a.carcass
        LEFT JOIN "KAVRO_PEC"."LOTE_ABATE" L ON L."ID_LOTE_ABATE" = R."ID_LOTE_ABATE"
        CROSS JOIN LATERAL (VALUES (1, COALESCE(R."PROCEDENCIA_PH", L."ID_DESTINO_ABATE")),
                                   (2, COALESCE(R."PROCEDENCIA_PH_B", R."PROCEDENCIA_PH",
                                                L."ID_DESTINO_ABATE"))) AS S(side, origin)
        WHERE a.band = 'AB' OR S.side = CASE a.band WHEN 'A' THEN 1 ELSE 2 END),
    readings AS (
        SELECT DISTINCT ON (I."ID_REGISTRO_ABATE", I."BANDA")
               I."ID_REGISTRO_ABATE" AS carcass, I."BANDA" AS side, I."VALOR_PH" AS ph,
               H."MATURACAO" = 1 AS matured
        FROM "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA_ITEM" I
        JOIN "KAVRO_PEC"."HISTORICO_ABERTURA_CAMARA" H
          ON H."ID_HISTORICO_ABERTURA_CAMARA" = I."ID_HISTORICO_ABERTURA_CAMARA"
        WHERE I."ID_REGISTRO_ABATE" IN (SELECT carcass FROM asked)
        ORDER BY I."ID_REGISTRO_ABATE", I."BANDA", I."ID_HISTORICO_ABERTURA_CAMARA_ITEM" DESC),
    anomalies AS (
        SELECT A."ID_REGISTRO_ABATE" AS carcass,
               bool_or(A."BANDA" IS NULL OR A."BANDA" = 1) AS side_1,
               bool_or(A."BANDA" IS NULL OR A."BANDA" = 2) AS side_2
        FROM "KAVRO_PEC"."HISTORICO_ANOMALIA" A
        WHERE A."ID_REGISTRO_ABATE" IN (SELECT carcass FROM asked)
        GROUP BY A."ID_REGISTRO_ABATE"),
    facts AS (
        SELECT s.carcass, s.band, O."PRIORIDADE" AS origin_priority, r.ph,
               COALESCE(r.matured, FALSE) AS matured,
               COALESCE(CASE s.side WHEN 1 THEN an.side_1 ELSE an.side_2 END, FALSE)
                   AS has_anomaly
        FROM sides s
        LEFT JOIN "KAVRO_PEC"."DESTINO_ABATE" O ON O."ID_DESTINO_ABATE" = s.origin
        LEFT JOIN readings r ON r.carcass = s.carcass AND r.side = s.side
        LEFT JOIN anomalies an ON an.carcass = s.carcass),
    fit AS (
        SELECT f.carcass, f.band, D."SIGLA", D."PRIORIDADE"
        FROM facts f
        CROSS JOIN "KAVRO_PEC"."DESTINO_ABATE" D
        WHERE D."ATIVO" = 1 AND D."TIPO_DESTINO" = 'P'
        GROUP BY f.carcass, f.band, D."ID_DESTINO_ABATE", D."SIGLA", D."PRIORIDADE"
        -- A destination fits unless a side is unfit for it.
        HAVING bool_and("KAVRO_PEC"."SIDE_FITS"(
                   f.ph, f.matured, f.origin_priority, f.has_anomaly, D."PRIORIDADE",
                   D."CLASSIFICACAO_RASTREABILIDADE", D."MINIMO_PH", D."LIMITE_PH",
                   D."MINIMO_PH_MATURADO", D."LIMITE_PH_MATURADO") IS NOT FALSE))
    SELECT NEW."NUMERO", a.carcass, a.band,
           NULLIF(string_agg(fit."SIGLA", ', ' ORDER BY fit."PRIORIDADE", fit."SIGLA" COLLATE "C"),
                  '')
    FROM asked a
    LEFT JOIN fit ON fit.carcass = a.carcass AND fit.band = a.band
    GROUP BY a.carcass, a.band
    ON CONFLICT ("CARCASS", "BAND") DO UPDATE
        SET "OPENING" = EXCLUDED."OPENING", "LIST" = EXCLUDED."LIST";
    RETURN NULL;
END
$$;

GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."KEEP_RUN_DESTINATION_LISTS"() TO "KAVRO_USER";

-- The run's list when the session holds one for the carcass and band, else worked out. Reads
-- the session's temporary table, so only sessions set up by LOGON call it (the module's
-- translator does); the scalar function below works anywhere. The body is parsed at each call,
-- when the session's table exists.
SET check_function_bodies = off;
CREATE FUNCTION "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO_ROWS"(carcass NUMERIC, band TEXT)
RETURNS TABLE ("CONCATENA_DESTINO" TEXT) LANGUAGE sql STABLE
AS $$
    SELECT (COALESCE((SELECT ARRAY[K."LIST"] FROM pg_temp."RUN_DESTINATION_LISTS" K
                      WHERE K."CARCASS" = carcass AND K."BAND" = band),
                     ARRAY[(SELECT "CONCATENA_DESTINO"
                            FROM "KAVRO_PEC"."DESTINATION_LIST"(carcass, band))]))[1]
$$;
RESET check_function_bodies;

CREATE FUNCTION "KAVRO_PEC"."PKG_DESTINO_ABATE_CONCATENA_DESTINO"(carcass NUMERIC, band TEXT)
RETURNS TEXT LANGUAGE sql STABLE
SET search_path = pg_catalog
AS $$ SELECT "CONCATENA_DESTINO" FROM "KAVRO_PEC"."DESTINATION_LIST"(carcass, band) $$;

-- The codes of the anomalies recorded for a carcass at a control point, in the order they were
-- recorded, joined by ", "; band 'A' or 'B' takes that side's and the whole carcass's, 'AB'
-- all. The third and fourth arguments are accepted and not used.
CREATE FUNCTION "KAVRO_PEC"."PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL_ROWS"(
    carcass NUMERIC, point TEXT, unused_1 NUMERIC, unused_2 NUMERIC, band TEXT)
RETURNS TABLE ("CONCATENA_ANOMALIAS_PONTO_CTRL" TEXT) LANGUAGE sql STABLE
AS $$
    SELECT string_agg(A."CODIGO_MOTIVO"::TEXT, ', ' ORDER BY A."ID_HISTORICO_ANOMALIA")
        FROM "KAVRO_PEC"."HISTORICO_ANOMALIA" A
        -- An unknown band is ORA-20001 even for an unknown carcass.
        WHERE CASE WHEN band IN ('A', 'B', 'AB') THEN TRUE
                   ELSE "KAVRO_PEC"."REQUIRE_BAND"(band) IS NULL END
          AND A."ID_REGISTRO_ABATE" = carcass AND A."PONTO_CONTROLE" = point
          AND (band = 'AB' OR A."BANDA" IS NULL
               OR A."BANDA" = CASE band WHEN 'A' THEN 1 ELSE 2 END)
$$;

CREATE FUNCTION "KAVRO_PEC"."PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL"(
    carcass NUMERIC, point TEXT, unused_1 NUMERIC, unused_2 NUMERIC, band TEXT)
RETURNS TEXT LANGUAGE sql STABLE
SET search_path = pg_catalog
AS $$
    SELECT "CONCATENA_ANOMALIAS_PONTO_CTRL"
    FROM "KAVRO_PEC"."PKG_HISTORICO_ANOMALIA_CONCATENA_ANOMALIAS_PONTO_CTRL_ROWS"(
        carcass, point, unused_1, unused_2, band)
$$;

-- The cattle owner's and the farm's names of a lot's purchase order (NULL when it has none).
CREATE FUNCTION "KAVRO_PEC"."LOT_ORIGIN"(lot NUMERIC, OUT owner_name TEXT, OUT farm_name TEXT)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog
AS $$
BEGIN
    PERFORM "KAVRO_SERVER"."ROLE_ENABLED"();
    SELECT E."NOME", P."NOME" INTO owner_name, farm_name
        FROM "KAVRO_PEC"."LOTE_ABATE" L
        JOIN "KAVRO_PEC"."ORDEM_COMPRA_GADO" O
          ON O."ID_ORDEM_COMPRA_GADO" = L."ID_ORDEM_COMPRA_GADO"
        LEFT JOIN "KAVRO_VEN"."ENTIDADE" E ON E."ID_ENTIDADE" = O."ID_ENTIDADE_PECUARISTA"
        LEFT JOIN "KAVRO_PEC"."PROPRIEDADE_RURAL" P
          ON P."ID_PROPRIEDADE_RURAL" = O."ID_PROPRIEDADE_RURAL"
        WHERE L."ID_LOTE_ABATE" = lot;
END
$$;

CREATE FUNCTION "KAVRO_PEC"."PKG_LOTE_ABATE_NOME_PECUARISTA_LOTE"(lot NUMERIC)
RETURNS TEXT LANGUAGE sql STABLE
SET search_path = pg_catalog
AS $$ SELECT owner_name FROM "KAVRO_PEC"."LOT_ORIGIN"(lot) $$;

CREATE FUNCTION "KAVRO_PEC"."PKG_LOTE_ABATE_PROPRIEDADE_RURAL_LOTE"(lot NUMERIC)
RETURNS TEXT LANGUAGE sql STABLE
SET search_path = pg_catalog
AS $$ SELECT farm_name FROM "KAVRO_PEC"."LOT_ORIGIN"(lot) $$;

RESET ROLE;
