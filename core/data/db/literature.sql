-- The host's older reference database: the reference tables in the shapes the older queries read
-- (the user centre's, with hospital_new and hospital_acdemic_new), shipped empty; nothing calls them.
CREATE TABLE IF NOT EXISTS province (_id INTEGER PRIMARY KEY, provinceName TEXT);
CREATE TABLE IF NOT EXISTS city (_id INTEGER PRIMARY KEY, CityName TEXT, ProvinceId INTEGER);
CREATE TABLE IF NOT EXISTS hospital_new (_id INTEGER PRIMARY KEY, HospitalName TEXT, OtherHospitalName TEXT,
  CityId INTEGER);
CREATE TABLE IF NOT EXISTS hospital_acdemic_new (_id INTEGER PRIMARY KEY, HospitalName TEXT,
  OtherHospitalName TEXT, ProvinceId INTEGER);
CREATE TABLE IF NOT EXISTS mediacalspeciality (id INTEGER PRIMARY KEY, tagName TEXT, parentid INTEGER, orderno INTEGER);
CREATE TABLE IF NOT EXISTS position (id INTEGER PRIMARY KEY, tagname TEXT, orderno INTEGER);
CREATE TABLE IF NOT EXISTS universityspeciality (id INTEGER PRIMARY KEY, tagname TEXT, orderno INTEGER);
CREATE TABLE IF NOT EXISTS degree (id INTEGER PRIMARY KEY, tagname TEXT, orderno INTEGER);
CREATE TABLE IF NOT EXISTS user (
  id INTEGER, username TEXT, userpassword TEXT, deviceid TEXT, truename TEXT, position INTEGER, address TEXT,
  email TEXT, mediacalSpeciality INTEGER, hospital TEXT, registerdate DATE, doctorlicencenum TEXT,
  licencefilepath TEXT, mobile TEXT, idcard TEXT, idcardfilepath TEXT, authenticationTag INTEGER,
  attentionTag TEXT, usertype INTEGER, status INTEGER, university TEXT, universitySpeciality INTEGER,
  degree INTEGER, province TEXT, city TEXT, cityarea TEXT, authenticateemail TEXT, authenticatemobile TEXT,
  authenticatedoctorlicence TEXT, allscore INTEGER, lastlogintime DATE
);
