-- Reference data of the profile pickers. The application only reads this database; every column
-- is NOT NULL because the pickers expect every entry of a row to be present.

CREATE TABLE province (
  _id          INTEGER PRIMARY KEY,
  provinceName TEXT NOT NULL UNIQUE
);

-- Prefecture-level divisions; a municipality and a region without prefectures list themselves.
CREATE TABLE city (
  _id        INTEGER PRIMARY KEY,
  CityName   TEXT NOT NULL UNIQUE,
  ProvinceId INTEGER NOT NULL REFERENCES province(_id)
);
CREATE INDEX city_province ON city(ProvinceId);

-- One row per searchable name of a hospital: its full name and each common short name. Searches
-- match OtherHospitalName and read HospitalName with DISTINCT, so a hospital shows up once.
CREATE TABLE hospital (
  _id               INTEGER PRIMARY KEY,
  HospitalName      TEXT NOT NULL,
  OtherHospitalName TEXT NOT NULL,
  CityId            INTEGER NOT NULL REFERENCES city(_id)
);
CREATE INDEX hospital_city ON hospital(CityId);

-- Medical schools, laid out like the hospitals but placed in a province.
CREATE TABLE college (
  _id              INTEGER PRIMARY KEY,
  collegeName      TEXT NOT NULL,
  OtherCollegeName TEXT NOT NULL,
  ProvinceId       INTEGER NOT NULL REFERENCES province(_id)
);
CREATE INDEX college_province ON college(ProvinceId);

-- Two-level tree: the top level hangs under the root row 1532, the second level under a top row.
CREATE TABLE mediacalspeciality (
  id       INTEGER PRIMARY KEY,
  tagName  TEXT NOT NULL,
  parentid INTEGER NOT NULL,
  orderno  INTEGER NOT NULL
);
CREATE INDEX mediacalspeciality_parent ON mediacalspeciality(parentid, orderno);

CREATE TABLE position (
  id      INTEGER PRIMARY KEY,
  tagname TEXT NOT NULL,
  orderno INTEGER NOT NULL
);

CREATE TABLE universityspeciality (
  id      INTEGER PRIMARY KEY,
  tagname TEXT NOT NULL,
  orderno INTEGER NOT NULL
);

CREATE TABLE degree (
  id      INTEGER PRIMARY KEY,
  tagname TEXT NOT NULL,
  orderno INTEGER NOT NULL
);

-- Staging rows: hospitals and schools are written by place name with their short names joined
-- by "|"; finish.sql resolves the places and spreads the names into rows. Temporary tables
-- vanish with the build's connection, so they never reach the shipped file.
CREATE TEMP TABLE hospital_src (
  name    TEXT NOT NULL,
  city    TEXT NOT NULL,
  aliases TEXT NOT NULL
);
CREATE TEMP TABLE college_src (
  name     TEXT NOT NULL,
  province TEXT NOT NULL,
  aliases  TEXT NOT NULL
);
