-- The suppliers' price lists.
--
-- PRICE_SUPPLIERS holds one row per supplier (POSTAVKA.ID) that has a list,
-- a column mapping or a markup of its own: the id of its current list, when
-- and from which file it was imported, its rows, the markup (null: the
-- shop's) and the mapping of the sheet's columns as one line of text.
--
-- A list's offers are kept packed: an import sorts them by the normalised
-- code (upper case, without blanks, dashes, dots and slashes; then by price)
-- and cuts them into chunks of about 512 offers, each compressed into one row
-- of PRICE_CHUNKS, numbered by SEQ from 0 in that order, with the normalised
-- codes of its first and last offer. Half a million offers are then about a
-- thousand rows, not half a million. A search by code reads, through the
-- index on the last codes, the chunks whose codes can start with what was
-- typed, and unpacks them.
--
-- PRICE_WORDS holds every word (the upper-cased runs of letters and digits)
-- of a list's names and makers once per list, with a bitmap of the chunks
-- that hold it (bit n of byte n / 8 for SEQ n). A search by words reads the
-- words starting with each typed word through their index and unpacks only
-- the chunks every typed word has hit.
--
-- An import writes the new chunks and words under a new list id (generator
-- PRICE_LIST_ID), points the supplier's row at it and deletes the old list's
-- rows, all in one transaction, so that other workstations see either the
-- old list or the new one whole. A search reads only the lists that
-- PRICE_SUPPLIERS points at, of suppliers POSTAVKA still holds.
--
-- PRICE_SETTINGS holds the shop's price rules as names and values.
--
-- Every statement may run again: the tables, generator and indexes are made
-- only when missing. A database that kept its offers one row each (the
-- tables PRICE_OFFERS and PRICE_NAMES, PRICE_WORDS by names' hashes and the
-- procedure PRICE_NAME_ADD) loses those, and its suppliers' lists are marked
-- as not imported (their mapping and markup stay), to be imported again.

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_SUPPLIERS')) THEN
    EXECUTE STATEMENT '
      CREATE TABLE PRICE_SUPPLIERS (
        SUPPLIER_ID INTEGER NOT NULL PRIMARY KEY,
        LIST_ID     INTEGER,
        IMPORTED    TIMESTAMP,
        LIST_ROWS   INTEGER,
        FILE_NAME   VARCHAR(250),
        MARKUP      NUMERIC(18,4),
        COLUMN_MAP  VARCHAR(500))';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_SUPPLIERS_LIST')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_SUPPLIERS_LIST ON PRICE_SUPPLIERS (LIST_ID)';
END^

-- The offers one row each, of before the chunks.
EXECUTE BLOCK AS
BEGIN
  IF (EXISTS(SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PRICE_NAME_ADD')) THEN
    EXECUTE STATEMENT 'DROP PROCEDURE PRICE_NAME_ADD';
END^

EXECUTE BLOCK AS
BEGIN
  IF (EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_OFFERS')) THEN
  BEGIN
    EXECUTE STATEMENT 'DROP TABLE PRICE_OFFERS';
    EXECUTE STATEMENT 'UPDATE PRICE_SUPPLIERS SET LIST_ID = NULL, IMPORTED = NULL, LIST_ROWS = NULL, FILE_NAME = NULL';
  END
END^

EXECUTE BLOCK AS
BEGIN
  IF (EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_NAMES')) THEN
    EXECUTE STATEMENT 'DROP TABLE PRICE_NAMES';
END^

EXECUTE BLOCK AS
BEGIN
  IF (EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS
             WHERE RDB$RELATION_NAME = 'PRICE_WORDS' AND RDB$FIELD_NAME = 'NAME_H')) THEN
    EXECUTE STATEMENT 'DROP TABLE PRICE_WORDS';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_CHUNKS')) THEN
    EXECUTE STATEMENT '
      CREATE TABLE PRICE_CHUNKS (
        LIST_ID    INTEGER NOT NULL,
        SEQ        INTEGER NOT NULL,
        FIRST_CODE VARCHAR(60),
        LAST_CODE  VARCHAR(60),
        OFFERS     INTEGER,
        DATA       BLOB SUB_TYPE 0,
        CONSTRAINT PK_PRICE_CHUNKS PRIMARY KEY (LIST_ID, SEQ))';
END^

-- SEQ last: the chunks of one last code (a code of more offers than a chunk
-- holds) are read in their order.
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_CHUNKS_LAST')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_CHUNKS_LAST ON PRICE_CHUNKS (LIST_ID, LAST_CODE, SEQ)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_WORDS')) THEN
    EXECUTE STATEMENT '
      CREATE TABLE PRICE_WORDS (
        LIST_ID INTEGER NOT NULL,
        WORD    VARCHAR(60) NOT NULL,
        CHUNKS  VARCHAR(8000) CHARACTER SET OCTETS)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_WORDS_WORD')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_WORDS_WORD ON PRICE_WORDS (LIST_ID, WORD)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_SETTINGS')) THEN
    EXECUTE STATEMENT '
      CREATE TABLE PRICE_SETTINGS (
        NAME VARCHAR(60) NOT NULL PRIMARY KEY,
        VAL  VARCHAR(250))';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'PRICE_LIST_ID')) THEN
    EXECUTE STATEMENT 'CREATE SEQUENCE PRICE_LIST_ID';
END^

SET TERM ; ^
