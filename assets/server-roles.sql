-- The roles HOV-480's workstations log in through, each with the least rights it needs
-- (docs/server.md). Run by the server's administrator on the subject database, after
-- server-schema.sql made its tables:
--   psql "host=<server> dbname=hov480 user=postgres sslmode=verify-full" -v ON_ERROR_STOP=1 -1 -f server-roles.sql
-- It may run again: roles already there are kept, their rights given anew.
-- A person's or a workstation's own login is then made a member of one of them.

DO $$
BEGIN
    -- Every workstation: registers, tests, scores and deletes subjects, edits item texts,
    -- makes backups.
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'hov_workstation') THEN
        CREATE ROLE hov_workstation NOLOGIN;
    END IF;
    -- A workstation that also restores backups: it replaces every row of every table.
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'hov_restore') THEN
        CREATE ROLE hov_restore NOLOGIN IN ROLE hov_workstation;
    END IF;
    -- A station that only reads (reports, the roster): every write of it is refused.
    IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'hov_reader') THEN
        CREATE ROLE hov_reader NOLOGIN;
    END IF;
    -- This database is theirs (and its owner's) alone.
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO hov_workstation, hov_reader', current_database());
END
$$;

-- No role but the owner makes tables.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO hov_workstation, hov_reader;

GRANT SELECT, INSERT, UPDATE, DELETE ON "IDE", "Answer1", "Answer2", "Answer3" TO hov_workstation;
-- The item-text editor rewrites a text, or adds the row of one missing.
GRANT SELECT, INSERT, UPDATE ON "QUS" TO hov_workstation;
-- The clinic's rows, taken into backups.
GRANT SELECT ON "Theme" TO hov_workstation;

-- The restore empties every table and fills it from the backup, its tables locked until it
-- commits, and sets where new subjects' IDs go on.
GRANT INSERT, DELETE ON "QUS", "Theme" TO hov_restore;
GRANT UPDATE ON ALL SEQUENCES IN SCHEMA public TO hov_restore;

GRANT SELECT ON "IDE", "Answer1", "Answer2", "Answer3", "QUS", "Theme" TO hov_reader;
