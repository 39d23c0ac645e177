-- The plant server kit for PostgreSQL, part 1: the server's own objects.
--
-- Run by a superuser on the plant database, before kit-tables.sql and kit-packages.sql (r10
-- demo-db does this). Creates, when missing, the cluster-wide roles:
--   KAVRO_OWNER  (no logon) owns every object of the kit and may grant KAVRO_USER;
--   KAVRO_USER   (no logon) holds the read grants on the plant tables and the writes on the
--                session's CLAUSULA_IN. Login users are not members of it: a session becomes
--                KAVRO_USER only through "KAVRO_SERVER"."SET_ROLE" with the role password, which
--                makes the session's user a member just long enough to set the role, within the
--                one transaction (see docs/plant-it.md, "The role gate on PostgreSQL").
-- and the schema KAVRO_SERVER: settings (the clock offset), the role password hashes, the
-- sessions that passed the role gate, the count of wrong role passwords, and the routines of
-- logon, role gate and clock.
--
-- Every SECURITY DEFINER routine here runs with search_path "KAVRO_SERVER", pg_catalog, pg_temp
-- (pg_temp last: left out, a session's own temporary objects would be searched first) and names
-- every relation and function with its schema, so no object a caller creates can stand in for
-- one the routine means.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'KAVRO_OWNER') THEN
        CREATE ROLE "KAVRO_OWNER" NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'KAVRO_USER') THEN
        CREATE ROLE "KAVRO_USER" NOLOGIN;
    END IF;
    -- The role gate grants KAVRO_USER for the length of one transaction (CHECK_ROLE_PASSWORD).
    GRANT "KAVRO_USER" TO "KAVRO_OWNER" WITH ADMIN OPTION;
    -- Only the kit makes temporary objects (the session's CLAUSULA_IN, at logon).
    EXECUTE format('GRANT CREATE, TEMPORARY ON DATABASE %I TO "KAVRO_OWNER"',
                   current_database());
    EXECUTE format('REVOKE CREATE, TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END
$$;

REVOKE CREATE ON SCHEMA public FROM PUBLIC;

-- Nobody but a superuser makes large objects in this database (the catalogue of functions is
-- the database's own, so other databases of the server keep PostgreSQL's defaults).
REVOKE EXECUTE ON FUNCTION pg_catalog.lo_creat(INTEGER), pg_catalog.lo_create(OID),
    pg_catalog.lo_from_bytea(OID, BYTEA), pg_catalog.lo_import(TEXT),
    pg_catalog.lo_import(TEXT, OID) FROM PUBLIC;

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

-- Wrong role passwords, counted per login user so that guessing is slow: a count survives the
-- guesser's own rollback (a DO block that catches the error) because a sequence's value is not
-- transactional. Users share 64 sequences by a hash of their name (a new login
-- user needs nothing set up); two users of one bucket count each other's failures, which only
-- ever adds delay. A value holds the time of the latest failure in seconds since 1970 times 1024
-- plus the count of failures in a row (at most 1023); a count older than GATE_FAILURE_MEMORY
-- seconds is forgotten. The delays are set in SETTINGS (GATE_DELAY_SECONDS).
INSERT INTO "KAVRO_SERVER"."SETTINGS" VALUES ('GATE_FREE_FAILURES', '3'), ('GATE_FIRST_DELAY_SECONDS', '0.5'),
    ('GATE_MAX_DELAY_SECONDS', '5'), ('GATE_FAILURE_MEMORY', '900');

DO $$
BEGIN
    FOR bucket IN 0..63 LOOP
        EXECUTE format('CREATE SEQUENCE "KAVRO_SERVER".%I AS BIGINT MINVALUE 0 START 0',
                       'GATE_FAILURES_' || bucket);
    END LOOP;
END
$$;

-- A login user's failure sequence.
CREATE FUNCTION "KAVRO_SERVER"."GATE_FAILURE_SEQUENCE"(user_name TEXT)
RETURNS REGCLASS LANGUAGE sql STABLE
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
    SELECT pg_catalog.format('"KAVRO_SERVER".%I', 'GATE_FAILURES_' ||
               pg_catalog.abs(pg_catalog.hashtext(user_name)::BIGINT) % 64)::pg_catalog.regclass
$$;

-- The user's wrong role passwords in a row that are still remembered.
CREATE FUNCTION "KAVRO_SERVER"."GATE_FAILURES"(user_name TEXT)
RETURNS INTEGER LANGUAGE plpgsql VOLATILE
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
DECLARE
    packed BIGINT;
    memory BIGINT;
BEGIN
    EXECUTE pg_catalog.format('SELECT last_value FROM %s',
                              "KAVRO_SERVER"."GATE_FAILURE_SEQUENCE"(user_name))
        INTO packed;
    SELECT "VALUE"::BIGINT INTO memory FROM "KAVRO_SERVER"."SETTINGS"
        WHERE "NAME" = 'GATE_FAILURE_MEMORY';
    IF pg_catalog.date_part('epoch', pg_catalog.clock_timestamp())::BIGINT - packed / 1024
       > memory THEN
        RETURN 0;
    END IF;
    RETURN (packed % 1024)::INTEGER;
END
$$;

-- Sets the user's count of failures in a row (0 after the right password), outside any
-- transaction.
CREATE FUNCTION "KAVRO_SERVER"."SET_GATE_FAILURES"(user_name TEXT, failures INTEGER)
RETURNS VOID LANGUAGE sql VOLATILE
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
    SELECT pg_catalog.setval("KAVRO_SERVER"."GATE_FAILURE_SEQUENCE"(user_name),
                             CASE WHEN failures = 0 THEN 0
                                  ELSE pg_catalog.date_part('epoch', pg_catalog.clock_timestamp())::BIGINT
                                           * 1024 + LEAST(failures, 1023) END,
                             true);
    SELECT NULL::VOID
$$;

-- How long a check waits before it looks at the password, after `failures` wrong ones in a row:
-- nothing for the first few, then a delay that doubles with each further failure, up to a cap.
CREATE FUNCTION "KAVRO_SERVER"."GATE_DELAY_SECONDS"(failures INTEGER)
RETURNS DOUBLE PRECISION LANGUAGE sql STABLE
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
    SELECT CASE WHEN failures < free."VALUE"::INTEGER THEN 0
                ELSE LEAST(first."VALUE"::DOUBLE PRECISION
                               * pg_catalog.power(2, LEAST(failures - free."VALUE"::INTEGER, 20)),
                           cap."VALUE"::DOUBLE PRECISION) END
    FROM "KAVRO_SERVER"."SETTINGS" free, "KAVRO_SERVER"."SETTINGS" first,
         "KAVRO_SERVER"."SETTINGS" cap
    WHERE free."NAME" = 'GATE_FREE_FAILURES' AND first."NAME" = 'GATE_FIRST_DELAY_SECONDS'
      AND cap."NAME" = 'GATE_MAX_DELAY_SECONDS'
$$;

-- Checks a role's password, records this session as having passed the gate and makes the
-- session's user a member of the role until the end of the transaction (SET_ROLE ends it at
-- once, END_ROLE_GRANT). A wrong password raises ORA-01979, leaves the gate closed, counts
-- against the user and is written to the server log with the user and the time.
--
-- Once the user has a few wrong passwords in a row, every check waits first, whatever password
-- it brings, and checks of that user take turns: an answer never comes sooner than the delay,
-- so ending a slow check early (a statement timeout, a cancel) tells nothing, and sessions in
-- parallel guess no faster than one. The right password clears the count.
CREATE FUNCTION "KAVRO_SERVER"."CHECK_ROLE_PASSWORD"(role_name TEXT, password TEXT)
RETURNS VOID LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
DECLARE
    stored RECORD;
    name TEXT := pg_catalog.upper(role_name);
    token UUID := pg_catalog.gen_random_uuid();
    user_name TEXT := pg_catalog.session_user();
    failures INTEGER;
BEGIN
    SELECT "SALT", "HASH", "ITERATIONS" INTO stored FROM "KAVRO_SERVER"."ROLES"
        WHERE "NAME" = name;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', name USING ERRCODE = '42704';
    END IF;
    failures := "KAVRO_SERVER"."GATE_FAILURES"(user_name);
    IF "KAVRO_SERVER"."GATE_DELAY_SECONDS"(failures) > 0 THEN
        PERFORM pg_catalog.pg_advisory_xact_lock(
            pg_catalog.hashtext('KAVRO_SERVER.CHECK_ROLE_PASSWORD'),
            pg_catalog.hashtext(user_name));
        failures := "KAVRO_SERVER"."GATE_FAILURES"(user_name);
        PERFORM pg_catalog.pg_sleep("KAVRO_SERVER"."GATE_DELAY_SECONDS"(failures));
    END IF;
    IF password IS NULL OR password = '' OR
       "KAVRO_SERVER"."PBKDF2_SHA256"(pg_catalog.convert_to(password, 'UTF8'), stored."SALT",
                                      stored."ITERATIONS"::INTEGER) <> stored."HASH" THEN
        failures := "KAVRO_SERVER"."GATE_FAILURES"(user_name) + 1;
        PERFORM "KAVRO_SERVER"."SET_GATE_FAILURES"(user_name, failures);
        RAISE LOG 'KAVRO role gate: wrong password for role % by user % at % (% in a row)',
            name, user_name, pg_catalog.clock_timestamp(), failures;
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', name
            USING ERRCODE = '28P01';
    END IF;
    IF failures > 0 THEN
        PERFORM "KAVRO_SERVER"."SET_GATE_FAILURES"(user_name, 0);
    END IF;
    DELETE FROM "KAVRO_SERVER"."ENABLED_SESSIONS"
        WHERE "PID" NOT IN (SELECT pid FROM pg_catalog.pg_stat_activity WHERE pid IS NOT NULL)
           OR "PID" = pg_catalog.pg_backend_pid();
    INSERT INTO "KAVRO_SERVER"."ENABLED_SESSIONS"
        VALUES (pg_catalog.pg_backend_pid(), token, name);
    PERFORM pg_catalog.set_config('kavro.role_token', token::TEXT, FALSE);
    IF NOT pg_catalog.pg_has_role(user_name, name, 'MEMBER') THEN
        EXECUTE pg_catalog.format('GRANT %I TO %I', name, user_name);
    END IF;
END
$$;

-- Ends the membership CHECK_ROLE_PASSWORD gave the session's user: a role set with SET ROLE
-- stays set for the session, but no other session of the user, and no later SET ROLE of this
-- one, can use the membership.
CREATE FUNCTION "KAVRO_SERVER"."END_ROLE_GRANT"(role_name TEXT)
RETURNS VOID LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
DECLARE
    name TEXT := pg_catalog.upper(role_name);
    user_name TEXT := pg_catalog.session_user();
BEGIN
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members M
               JOIN pg_catalog.pg_roles R ON R.oid = M.roleid
               JOIN pg_catalog.pg_roles U ON U.oid = M.member
               WHERE R.rolname = name AND U.rolname = user_name) THEN
        EXECUTE pg_catalog.format('REVOKE %I FROM %I', name, user_name);
    END IF;
END
$$;

-- The role gate of the plant tables' row-security policies: true for a session that passed the
-- gate, ORA-01031 for any other. Sessions reach the plant tables' grants only as KAVRO_USER, which
-- only SET_ROLE gives them; the policies bind that to the session that passed (a later session
-- that reuses the backend's process id is not taken for it). The policies call it as a scalar
-- subquery, so it runs once per statement (when the statement first reads a row), not once per
-- row, and in the form (SELECT CASE WHEN ROLE_ENABLED() THEN 1 END) IS NOT NULL: the planner
-- counts a bare boolean subquery as letting half the rows through, which over a join of six plant
-- tables makes it plan for a handful of rows where there are thousands; an IS NOT NULL test it
-- counts as letting nearly all through. Only TRUE passes either way.
CREATE FUNCTION "KAVRO_SERVER"."ROLE_ENABLED"()
RETURNS BOOLEAN LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM "KAVRO_SERVER"."ENABLED_SESSIONS"
                   WHERE "PID" = pg_catalog.pg_backend_pid()
                     AND "TOKEN"::TEXT = pg_catalog.current_setting('kavro.role_token', TRUE)
                     AND "ROLE_NAME" = 'KAVRO_USER') THEN
        RAISE EXCEPTION 'ORA-01031: insufficient privileges' USING ERRCODE = '42501';
    END IF;
    RETURN TRUE;
END
$$;

-- What the session runs for "SET ROLE KAVRO_USER IDENTIFIED BY <password>": the password is
-- checked against the stored hash, then the role set for the rest of the session, and the
-- membership that allowed it ended, all in one transaction: no other session ever sees the
-- user as a member.
CREATE FUNCTION "KAVRO_SERVER"."SET_ROLE"(role_name TEXT, password TEXT)
RETURNS VOID LANGUAGE plpgsql VOLATILE
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM "KAVRO_SERVER"."CHECK_ROLE_PASSWORD"(role_name, password);
    PERFORM pg_catalog.set_config('role', pg_catalog.upper(role_name), FALSE);
    PERFORM "KAVRO_SERVER"."END_ROLE_GRANT"(role_name);
END
$$;

-- The session's private objects, created at logon: the temporary table CLAUSULA_IN, owned by
-- the kit and written through KAVRO_USER only. The module's statements read a few thousand rows
-- each: compiling them to machine code (JIT) costs more than it saves, so the module's sessions
-- do without it (other sessions keep the server's setting). A CLAUSULA_IN the kit did not make
-- is refused rather than used (login users cannot make temporary objects, so it only happens on
-- a server set up otherwise).
CREATE FUNCTION "KAVRO_SERVER"."LOGON"()
RETURNS VOID LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
DECLARE
    existing REGCLASS := pg_catalog.to_regclass('pg_temp."CLAUSULA_IN"');
BEGIN
    PERFORM pg_catalog.set_config('jit', 'off', false);
    IF existing IS NOT NULL THEN
        IF (SELECT relowner FROM pg_catalog.pg_class WHERE oid = existing)
           <> (SELECT oid FROM pg_catalog.pg_roles WHERE rolname = 'KAVRO_OWNER') THEN
            RAISE EXCEPTION 'ORA-01031: insufficient privileges (a session object named CLAUSULA_IN)'
                USING ERRCODE = '42501';
        END IF;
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
SET search_path = "KAVRO_SERVER", pg_catalog, pg_temp
AS $$
    SELECT pg_catalog.date_trunc('second', (pg_catalog.statement_timestamp() AT TIME ZONE
                                 pg_catalog.current_setting('log_timezone'))
                                + pg_catalog.make_interval(secs => COALESCE("VALUE"::NUMERIC, 0)::DOUBLE PRECISION)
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

-- MOD: a divisor of 0 gives the dividend back, where PostgreSQL's mod raises a division by zero.
-- Inlined by the planner; an argument with a cost or side effect is then evaluated once, as the
-- planner keeps the call rather than name such an argument twice.
CREATE FUNCTION "KAVRO_SERVER"."MOD"(dividend NUMERIC, divisor NUMERIC)
RETURNS NUMERIC LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE WHEN divisor = 0 THEN dividend ELSE pg_catalog.mod(dividend, divisor) END
$$;

-- TO_NUMBER(text, format): G and D in the model are the session's group and decimal separators,
-- ',' and '.' stand for themselves. The text's group separators are dropped and its decimal
-- separator read as the point; a group separator after the decimal one, or anything left that is
-- no number (a sign, digits, one point, blanks around it), is ORA-01722, and a model with any
-- other element is ORA-01481. PostgreSQL's own
-- to_number takes G and D from the server's locale and stops quietly at the first character it
-- does not expect, reading '1.234,5' with '9G999D9' as 1.2.
CREATE FUNCTION "KAVRO_SERVER"."TO_NUMBER"(value TEXT, format TEXT)
RETURNS NUMERIC LANGUAGE plpgsql STABLE
AS $$
DECLARE
    characters CONSTANT TEXT := COALESCE(NULLIF(pg_catalog.current_setting(
                                    'kavro.nls_numeric_characters', TRUE), ''), '.,');
    decimal_separator TEXT;
    group_separator TEXT;
    element TEXT;
    digits TEXT;
BEGIN
    IF value IS NULL OR format IS NULL THEN
        RETURN NULL;
    END IF;
    FOREACH element IN ARRAY pg_catalog.regexp_split_to_array(format, '') LOOP
        IF element = ',' THEN
            group_separator := ',';
        ELSIF element IN ('G', 'g') THEN
            group_separator := pg_catalog.substr(characters, 2, 1);
        ELSIF element = '.' THEN
            decimal_separator := '.';
        ELSIF element IN ('D', 'd') THEN
            decimal_separator := pg_catalog.substr(characters, 1, 1);
        ELSIF element NOT IN ('9', '0', 'F', 'f', 'M', 'm', '-', 'S', 's') THEN
            RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023';
        END IF;
    END LOOP;
    -- A group separator after the decimal one: the text was written with the other separators.
    IF group_separator IS NOT NULL AND decimal_separator IS NOT NULL
       AND group_separator <> decimal_separator
       AND pg_catalog.strpos(value, decimal_separator) > 0
       AND pg_catalog.strpos(pg_catalog.substr(value, pg_catalog.strpos(value, decimal_separator) + 1),
                             group_separator) > 0 THEN
        RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
    END IF;
    digits := value;
    IF group_separator IS NOT NULL THEN
        digits := pg_catalog.replace(digits, group_separator, '');
    END IF;
    IF decimal_separator IS NOT NULL AND decimal_separator IS DISTINCT FROM group_separator THEN
        digits := pg_catalog.replace(digits, decimal_separator, '.');
    END IF;
    IF digits !~ '[^ ]' THEN
        RETURN NULL;
    END IF;
    IF digits !~ '^[[:space:]]*[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+) *$' THEN
        RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
    END IF;
    RETURN pg_catalog.btrim(digits)::NUMERIC;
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
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."MOD"(NUMERIC, NUMERIC) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."TO_NUMBER"(TEXT, TEXT) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SUBSTR"(TEXT, NUMERIC) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SUBSTR"(TEXT, NUMERIC, NUMERIC) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SET_ROLE"(TEXT, TEXT) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."CHECK_ROLE_PASSWORD"(TEXT, TEXT) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."END_ROLE_GRANT"(TEXT) TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."ROLE_ENABLED"() TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."LOGON"() TO PUBLIC;
GRANT EXECUTE ON FUNCTION "KAVRO_SERVER"."SYSDATE"() TO PUBLIC;

RESET ROLE;
