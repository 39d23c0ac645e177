-- The plant server kit for PostgreSQL, part 1: the server's own objects.
--
-- Run by a superuser on the plant database, before kit-tables.sql and kit-packages.sql (r10
-- demo-db does this). Creates, when missing, the cluster-wide roles:
--   KAVRO_OWNER  (no logon) owns every object of the kit;
--   KAVRO_USER   (no logon) holds the read grants on the plant tables and the writes on the
--                session's CLAUSULA_IN. Login users are members of it without inheriting its
--                privileges: they reach them only through "KAVRO_SERVER"."SET_ROLE" with the
--                role password (see README, "The role gate on PostgreSQL").
-- and the schema KAVRO_SERVER: settings (the clock offset), the role password hashes, the
-- sessions that passed the role gate, and the routines of logon, role gate and clock.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'KAVRO_OWNER') THEN
        CREATE ROLE "KAVRO_OWNER" NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'KAVRO_USER') THEN
        CREATE ROLE "KAVRO_USER" NOLOGIN;
    END IF;
    EXECUTE format('GRANT CREATE, TEMPORARY ON DATABASE %I TO "KAVRO_OWNER"',
                   current_database());
    EXECUTE format('REVOKE CREATE ON DATABASE %I FROM PUBLIC', current_database());
END
$$;

REVOKE CREATE ON SCHEMA public FROM PUBLIC;

SET ROLE "KAVRO_OWNER";

CREATE SCHEMA "KAVRO_SERVER";
GRANT USAGE ON SCHEMA "KAVRO_SERVER" TO PUBLIC;
-- Routines are private unless granted below.
ALTER DEFAULT PRIVILEGES FOR ROLE "KAVRO_OWNER" IN SCHEMA "KAVRO_SERVER"
    REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE TABLE "KAVRO_SERVER"."SETTINGS" (
    "NAME" VARCHAR(30) NOT NULL PRIMARY KEY,
    "VALUE" VARCHAR(100));
INSERT INTO "KAVRO_SERVER"."SETTINGS" VALUES ('PLANT_DATABASE', '1'),
    ('CLOCK_OFFSET_SECONDS', '0');

-- PBKDF2-HMAC-SHA-256 hashes, as the embedded server keeps them.
CREATE TABLE "KAVRO_SERVER"."ROLES" (
    "NAME" VARCHAR(30) NOT NULL PRIMARY KEY,
    "SALT" BYTEA NOT NULL,
    "HASH" BYTEA NOT NULL,
    "ITERATIONS" NUMERIC(10) NOT NULL);

-- Sessions that enabled a role with its password. A session is named by its backend's process
-- id and a random token that only the session holds (its setting kavro.role_token), so a later
-- session that reuses the process id is not taken for this one.
CREATE TABLE "KAVRO_SERVER"."ENABLED_SESSIONS" (
    "PID" INTEGER NOT NULL,
    "TOKEN" UUID NOT NULL,
    "ROLE_NAME" VARCHAR(30) NOT NULL,
    PRIMARY KEY ("PID", "ROLE_NAME"));

-- PBKDF2 (RFC 8018) with HMAC-SHA-256, the first 32-byte block, on the server's own sha256().
CREATE FUNCTION "KAVRO_SERVER"."PBKDF2_SHA256"(password BYTEA, salt BYTEA, iterations INTEGER)
RETURNS BYTEA LANGUAGE plpgsql IMMUTABLE STRICT
SET search_path = pg_catalog
AS $$
DECLARE
    key BYTEA := password;
    inner_pad BYTEA;
    outer_pad BYTEA;
    u BYTEA;
    t BIT(256);
BEGIN
    IF length(key) > 64 THEN
        key := sha256(key);
    END IF;
    key := key || decode(repeat('00', 64 - length(key)), 'hex');
    inner_pad := key;
    outer_pad := key;
    FOR j IN 0..63 LOOP
        inner_pad := set_byte(inner_pad, j, get_byte(key, j) # 54);
        outer_pad := set_byte(outer_pad, j, get_byte(key, j) # 92);
    END LOOP;
    u := sha256(outer_pad || sha256(inner_pad || salt || '\x00000001'::BYTEA));
    t := ('x' || encode(u, 'hex'))::BIT(256);
    FOR i IN 2..iterations LOOP
        u := sha256(outer_pad || sha256(inner_pad || u));
        t := t # ('x' || encode(u, 'hex'))::BIT(256);
    END LOOP;
    RETURN decode("KAVRO_SERVER"."ENCODE_BITS"(t), 'hex');
END
$$;

-- BIT(256) as 64 hexadecimal digits.
CREATE FUNCTION "KAVRO_SERVER"."ENCODE_BITS"(bits BIT(256))
RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT
SET search_path = pg_catalog
AS $$
    SELECT string_agg(lpad(to_hex(substring(bits FROM n * 32 + 1 FOR 32)::INTEGER), 8, '0'), ''
                      ORDER BY n)
    FROM generate_series(0, 7) AS n
$$;

-- Checks a role's password and records this session as having passed the gate. A wrong
-- password raises ORA-01979 and leaves the gate closed.
CREATE FUNCTION "KAVRO_SERVER"."CHECK_ROLE_PASSWORD"(role_name TEXT, password TEXT)
RETURNS VOID LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog
AS $$
DECLARE
    stored RECORD;
    name TEXT := upper(role_name);
    token UUID := gen_random_uuid();
BEGIN
    SELECT "SALT", "HASH", "ITERATIONS" INTO stored FROM "KAVRO_SERVER"."ROLES"
        WHERE "NAME" = name;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', name USING ERRCODE = '42704';
    END IF;
    IF password IS NULL OR password = '' OR
       "KAVRO_SERVER"."PBKDF2_SHA256"(convert_to(password, 'UTF8'), stored."SALT",
                                      stored."ITERATIONS"::INTEGER) <> stored."HASH" THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', name
            USING ERRCODE = '28P01';
    END IF;
    DELETE FROM "KAVRO_SERVER"."ENABLED_SESSIONS"
        WHERE "PID" NOT IN (SELECT pid FROM pg_stat_activity WHERE pid IS NOT NULL)
           OR "PID" = pg_backend_pid();
    INSERT INTO "KAVRO_SERVER"."ENABLED_SESSIONS" VALUES (pg_backend_pid(), token, name);
    PERFORM set_config('kavro.role_token', token::TEXT, FALSE);
END
$$;

-- The role gate of the plant tables' row-security policies: true for a session that passed
-- the gate, ORA-01031 for any other. The policies call it as a scalar subquery, so it runs once
-- per statement (when the statement first reads a row), not once per row, and in the form
-- (SELECT CASE WHEN ROLE_ENABLED() THEN 1 END) IS NOT NULL: the planner counts a bare boolean
-- subquery as letting half the rows through, which over a join of six plant tables makes it
-- plan for a handful of rows where there are thousands; an IS NOT NULL test it counts as
-- letting nearly all through. Only TRUE passes either way.
CREATE FUNCTION "KAVRO_SERVER"."ROLE_ENABLED"()
RETURNS BOOLEAN LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM "KAVRO_SERVER"."ENABLED_SESSIONS"
                   WHERE "PID" = pg_backend_pid()
                     AND "TOKEN"::TEXT = current_setting('kavro.role_token', TRUE)
                     AND "ROLE_NAME" = 'KAVRO_USER') THEN
        RAISE EXCEPTION 'ORA-01031: insufficient privileges' USING ERRCODE = '42501';
    END IF;
    RETURN TRUE;
END
$$;

-- What the session runs for "SET ROLE KAVRO_USER IDENTIFIED BY <password>": the password is
-- checked against the stored hash, then the role set for the rest of the session.
CREATE FUNCTION "KAVRO_SERVER"."SET_ROLE"(role_name TEXT, password TEXT)
RETURNS VOID LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog
AS $$
BEGIN
    PERFORM "KAVRO_SERVER"."CHECK_ROLE_PASSWORD"(role_name, password);
    PERFORM set_config('role', upper(role_name), FALSE);
END
$$;

-- The session's private objects, created at logon: the temporary table CLAUSULA_IN, owned by
-- the kit and written through KAVRO_USER only. The module's statements read a few thousand rows
-- each: compiling them to machine code (JIT) costs more than it saves, so the module's sessions
-- do without it (other sessions keep the server's setting).
CREATE FUNCTION "KAVRO_SERVER"."LOGON"()
RETURNS VOID LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM set_config('jit', 'off', false);
    IF to_regclass('pg_temp."CLAUSULA_IN"') IS NOT NULL THEN
        RETURN;
    END IF;
    CREATE TEMPORARY TABLE "CLAUSULA_IN" (
        "CHAVE" NUMERIC,
        "NUMERO" NUMERIC,
        "DATA" TIMESTAMP(0),
        "CARACTER" VARCHAR(100));
    CREATE INDEX "CLAUSULA_IN_CHAVE" ON pg_temp."CLAUSULA_IN" ("CHAVE");
    ALTER TABLE pg_temp."CLAUSULA_IN" ENABLE ROW LEVEL SECURITY;
    CREATE POLICY "KAVRO_USER_GATE" ON pg_temp."CLAUSULA_IN"
        USING ((SELECT CASE WHEN "KAVRO_SERVER"."ROLE_ENABLED"() THEN 1 END) IS NOT NULL)
        WITH CHECK ((SELECT CASE WHEN "KAVRO_SERVER"."ROLE_ENABLED"() THEN 1 END) IS NOT NULL);
    GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp."CLAUSULA_IN" TO "KAVRO_USER";
    -- The destination lists of the openings under key 8 (see KEEP_RUN_DESTINATION_LISTS).
    CREATE TEMPORARY TABLE "RUN_DESTINATION_LISTS" (
        "OPENING" NUMERIC NOT NULL,
        "CARCASS" NUMERIC NOT NULL,
        "BAND" TEXT NOT NULL,
        "LIST" TEXT,
        PRIMARY KEY ("CARCASS", "BAND"));
    ALTER TABLE pg_temp."RUN_DESTINATION_LISTS" ENABLE ROW LEVEL SECURITY;
    CREATE POLICY "KAVRO_USER_GATE" ON pg_temp."RUN_DESTINATION_LISTS"
        USING ((SELECT CASE WHEN "KAVRO_SERVER"."ROLE_ENABLED"() THEN 1 END) IS NOT NULL)
        WITH CHECK ((SELECT CASE WHEN "KAVRO_SERVER"."ROLE_ENABLED"() THEN 1 END) IS NOT NULL);
    GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp."RUN_DESTINATION_LISTS" TO "KAVRO_USER";
    CREATE TRIGGER "KEEP_RUN_DESTINATION_LISTS" AFTER INSERT OR UPDATE ON pg_temp."CLAUSULA_IN"
        FOR EACH ROW WHEN (NEW."CHAVE" = 8)
        EXECUTE FUNCTION "KAVRO_SERVER"."KEEP_RUN_DESTINATION_LISTS"();
    CREATE TRIGGER "DROP_RUN_DESTINATION_LISTS" AFTER DELETE OR UPDATE OR TRUNCATE
        ON pg_temp."CLAUSULA_IN"
        FOR EACH STATEMENT EXECUTE FUNCTION "KAVRO_SERVER"."KEEP_RUN_DESTINATION_LISTS"();
END
$$;

-- The server clock: the server machine's local time (the cluster's log_timezone, which no
-- session can change) plus the offset kept in SETTINGS, to the second.
CREATE FUNCTION "KAVRO_SERVER"."SYSDATE"()
RETURNS TIMESTAMP(0) LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog
AS $$
    SELECT date_trunc('second', (statement_timestamp() AT TIME ZONE
                                 current_setting('log_timezone'))
                                + make_interval(secs => COALESCE("VALUE"::NUMERIC, 0)::DOUBLE PRECISION)
                                + INTERVAL '0.5 second')::TIMESTAMP(0)
    FROM "KAVRO_SERVER"."SETTINGS" WHERE "NAME" = 'CLOCK_OFFSET_SECONDS'
$$;

-- The dialect's built-ins whose rules PostgreSQL's own functions do not follow, for the
-- statements the module's driver translates. SQL functions without SET clauses, so the planner
-- inlines them; every name is schema-qualified instead.

-- The one-row table DUAL.
CREATE VIEW "KAVRO_SERVER"."DUAL" AS SELECT 'X'::VARCHAR(1) AS "DUMMY";

-- A number in the server's plain form: at most 15 significant digits, no trailing zeros, no
-- zero before the separator of a fraction (.5), the session's decimal separator. A whole number
-- of up to 14 digits (the usual case: keys, sequences, sides) is already in that form: it skips
-- the logarithm that finds the 15th digit, which costs the server more than all the rest, and
-- the separator work.
CREATE FUNCTION "KAVRO_SERVER"."NUMBER_TEXT"(value NUMERIC)
RETURNS TEXT LANGUAGE sql STABLE
AS $$
    SELECT CASE WHEN value = pg_catalog.trunc(value) AND pg_catalog.abs(value) < 100000000000000
                THEN pg_catalog.trim_scale(value)::TEXT
                ELSE pg_catalog.regexp_replace(
                         pg_catalog.replace(
                             pg_catalog.trim_scale(
                                 pg_catalog.round(value,
                                     (14 - pg_catalog.floor(pg_catalog.log(pg_catalog.abs(value))))::INTEGER))::TEXT,
                             '.',
                             pg_catalog.substr(COALESCE(NULLIF(pg_catalog.current_setting(
                                 'kavro.nls_numeric_characters', TRUE), ''), '.,'), 1, 1)),
                         '^(-?)0([.,])', '\1\2')
           END
$$;

-- TO_CHAR(number, format): D and G are the session's decimal and group separators.
CREATE FUNCTION "KAVRO_SERVER"."TO_CHAR"(value NUMERIC, format TEXT)
RETURNS TEXT LANGUAGE sql STABLE
AS $$
    SELECT CASE WHEN format ~ '[DGdg]'
                THEN pg_catalog.translate(
                         pg_catalog.to_char(value, pg_catalog.translate(format, 'DGdg', '.,.,')),
                         '.,',
                         COALESCE(NULLIF(pg_catalog.current_setting(
                             'kavro.nls_numeric_characters', TRUE), ''), '.,'))
                ELSE pg_catalog.to_char(value, format)
           END
$$;

-- SUBSTR: a start of 0 counts as 1, a negative start counts from the end, an empty result is
-- NULL.
CREATE FUNCTION "KAVRO_SERVER"."SUBSTR"(value TEXT, start NUMERIC)
RETURNS TEXT LANGUAGE sql IMMUTABLE
AS $$
    SELECT NULLIF(CASE WHEN start >= 0
                       THEN pg_catalog.substr(value, GREATEST(pg_catalog.trunc(start)::INTEGER, 1))
                       WHEN -pg_catalog.trunc(start) > pg_catalog.length(value) THEN NULL
                       ELSE pg_catalog.right(value, (-pg_catalog.trunc(start))::INTEGER)
                  END, '')
$$;

CREATE FUNCTION "KAVRO_SERVER"."SUBSTR"(value TEXT, start NUMERIC, count NUMERIC)
RETURNS TEXT LANGUAGE sql IMMUTABLE
AS $$
    SELECT NULLIF(CASE WHEN count < 1 THEN NULL
                       WHEN start >= 0
                       THEN pg_catalog.substr(value, GREATEST(pg_catalog.trunc(start)::INTEGER, 1),
                                              pg_catalog.trunc(count)::INTEGER)
                       WHEN -pg_catalog.trunc(start) > pg_catalog.length(value) THEN NULL
                       ELSE pg_catalog.substr(value,
                                              pg_catalog.length(value) + pg_catalog.trunc(start)::INTEGER + 1,
                                              pg_catalog.trunc(count)::INTEGER)
                  END, '')
$$;

GRANT SELECT ON "KAVRO_SERVER"."DUAL" TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."NUMBER_TEXT"(NUMERIC) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."TO_CHAR"(NUMERIC, TEXT) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SUBSTR"(TEXT, NUMERIC) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SUBSTR"(TEXT, NUMERIC, NUMERIC) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SET_ROLE"(TEXT, TEXT) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."CHECK_ROLE_PASSWORD"(TEXT, TEXT) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."ROLE_ENABLED"() TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."LOGON"() TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SYSDATE"() TO PUBLIC;

RESET ROLE;
