-- The suppliers' price lists.
--
-- PRICE_SUPPLIERS holds one row per supplier (POSTAVKA.ID) that has a list,
-- a column mapping or a markup of its own: the id of its current list, when
-- and from which file it was imported, its rows, the markup (null: the
-- shop's) and the mapping of the sheet's columns as one line of text.
--
-- PRICE_OFFERS holds the rows of the lists. An import writes the new rows
-- under a new list id (generator PRICE_LIST_ID), points the supplier's row at
-- it and deletes the old list's rows, all in one transaction, so that other
-- workstations see either the old list or the new one whole. A search reads
-- only the lists that PRICE_SUPPLIERS points at, of suppliers POSTAVKA still
-- holds. CODE_N is the code normalised by the program (upper case, without
-- blanks, dashes, dots and slashes); a search by code reads it through its
-- index as a prefix.
--
-- The words of the names: PRICE_NAMES keeps a hash of every distinct name
-- (upper-cased) that an import has met, PRICE_WORDS the words of that name
-- (upper-cased, each once) with the name's hash, and PRICE_OFFERS.NAME_H the
-- hash of its own name. A search by a word reads the words starting with it
-- through their index and the offers of those names through NAME_H. A name
-- is split into words once, when it is first met: the suppliers' lists
-- repeat the same names from list to list and from day to day. A name no
-- list holds any longer keeps its words; they find no offer.
--
-- PRICE_SETTINGS holds the shop's price rules as names and values.
--
-- Every statement may run again: the tables, generator and indexes are made
-- only when missing, the procedure is replaced as a whole.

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

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_OFFERS')) THEN
    EXECUTE STATEMENT '
      CREATE TABLE PRICE_OFFERS (
        LIST_ID  INTEGER NOT NULL,
        CODE     VARCHAR(60),
        CODE_N   VARCHAR(60),
        BRAND    VARCHAR(60),
        NAME     VARCHAR(250),
        PRICE    NUMERIC(18,4),
        CURRENCY VARCHAR(10),
        STOCK    VARCHAR(20),
        DAYS     INTEGER,
        NAME_H   BIGINT)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_OFFERS_CODE_N')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_OFFERS_CODE_N ON PRICE_OFFERS (CODE_N)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_OFFERS_BRAND')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_OFFERS_BRAND ON PRICE_OFFERS (BRAND)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_OFFERS_LIST')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_OFFERS_LIST ON PRICE_OFFERS (LIST_ID)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_OFFERS_NAME_H')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_OFFERS_NAME_H ON PRICE_OFFERS (NAME_H)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_NAMES')) THEN
    EXECUTE STATEMENT 'CREATE TABLE PRICE_NAMES (NAME_H BIGINT NOT NULL)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_NAMES_H')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_NAMES_H ON PRICE_NAMES (NAME_H)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PRICE_WORDS')) THEN
    EXECUTE STATEMENT '
      CREATE TABLE PRICE_WORDS (
        WORD   VARCHAR(40) NOT NULL,
        NAME_H BIGINT NOT NULL)';
END^

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRICE_WORDS_WORD')) THEN
    EXECUTE STATEMENT 'CREATE INDEX PRICE_WORDS_WORD ON PRICE_WORDS (WORD)';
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

-- Notes a name met for the first time: its hash and its words (WORDS, the
-- program's upper-cased words of the name, each once, separated by single
-- blanks). A name already known is left alone.
CREATE OR ALTER PROCEDURE PRICE_NAME_ADD (H BIGINT, WORDS VARCHAR(250))
AS
  DECLARE VARIABLE P INTEGER = 1;
  DECLARE VARIABLE E INTEGER;
  DECLARE VARIABLE L INTEGER;
BEGIN
  IF (EXISTS(SELECT 1 FROM PRICE_NAMES WHERE NAME_H = :H)) THEN EXIT;
  INSERT INTO PRICE_NAMES (NAME_H) VALUES (:H);
  L = CHAR_LENGTH(WORDS);
  WHILE (P <= L) DO
  BEGIN
    E = POSITION(' ', WORDS, P);
    IF (E = 0) THEN E = L + 1;
    IF (E > P) THEN
      INSERT INTO PRICE_WORDS (WORD, NAME_H) VALUES (LEFT(SUBSTRING(:WORDS FROM :P FOR :E - :P), 40), :H);
    P = E + 1;
  END
END^

SET TERM ; ^
