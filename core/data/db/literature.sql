-- The host's older reference database. Only its tables' shapes are shipped; nothing reads them today.
CREATE TABLE IF NOT EXISTS province (ProvinceId INTEGER PRIMARY KEY, ProvinceName TEXT);
CREATE TABLE IF NOT EXISTS city (CityId INTEGER PRIMARY KEY, CityName TEXT, ProvinceId INTEGER);
CREATE TABLE IF NOT EXISTS hospital_new (HospitalId INTEGER PRIMARY KEY, HospitalName TEXT, OtherHospitalName TEXT,
  CityId INTEGER, ProvinceId INTEGER);
CREATE TABLE IF NOT EXISTS hospital_acdemic_new (HospitalId INTEGER PRIMARY KEY, HospitalName TEXT,
  OtherHospitalName TEXT, ProvinceId INTEGER);
CREATE TABLE IF NOT EXISTS mediacalspeciality (id INTEGER PRIMARY KEY, name TEXT, parentid INTEGER, ordernum INTEGER);
CREATE TABLE IF NOT EXISTS position (id INTEGER PRIMARY KEY, name TEXT);
CREATE TABLE IF NOT EXISTS universityspeciality (id INTEGER PRIMARY KEY, name TEXT);
CREATE TABLE IF NOT EXISTS degree (id INTEGER PRIMARY KEY, name TEXT);
CREATE TABLE IF NOT EXISTS user (
  id INTEGER, username TEXT, userpassword TEXT, deviceid TEXT, truename TEXT, position INTEGER, address TEXT,
  email TEXT, mediacalSpeciality INTEGER, hospital TEXT, registerdate DATE, doctorlicencenum TEXT,
  licencefilepath TEXT, mobile TEXT, idcard TEXT, idcardfilepath TEXT, authenticationTag INTEGER,
  attentionTag TEXT, usertype INTEGER, status INTEGER, university TEXT, universitySpeciality INTEGER,
  degree INTEGER, province TEXT, city TEXT, cityarea TEXT, authenticateemail TEXT, authenticatemobile TEXT,
  authenticatedoctorlicence TEXT, allscore INTEGER, lastlogintime DATE
);
