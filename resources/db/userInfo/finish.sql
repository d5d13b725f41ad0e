-- Spreads the staged hospitals and schools into one row per search name: the full name first,
-- then each short name once, in the order written. A place name that matches no city or
-- province leaves the id NULL, which the NOT NULL columns reject, so a typo stops the build.

WITH RECURSIVE names(src, place, name, searchName, rest, pos) AS (
  SELECT rowid, city, name, name, aliases || '|', 0 FROM temp.hospital_src
  UNION ALL
  SELECT src, place, name, substr(rest, 1, instr(rest, '|') - 1), substr(rest, instr(rest, '|') + 1), pos + 1
  FROM names WHERE rest <> ''
)
INSERT INTO hospital (HospitalName, OtherHospitalName, CityId)
SELECT name, searchName, (SELECT _id FROM city WHERE CityName = place)
FROM names WHERE searchName <> ''
GROUP BY src, searchName
ORDER BY src, min(pos);

WITH RECURSIVE names(src, place, name, searchName, rest, pos) AS (
  SELECT rowid, province, name, name, aliases || '|', 0 FROM temp.college_src
  UNION ALL
  SELECT src, place, name, substr(rest, 1, instr(rest, '|') - 1), substr(rest, instr(rest, '|') + 1), pos + 1
  FROM names WHERE rest <> ''
)
INSERT INTO college (collegeName, OtherCollegeName, ProvinceId)
SELECT name, searchName, (SELECT _id FROM province WHERE provinceName = place)
FROM names WHERE searchName <> ''
GROUP BY src, searchName
ORDER BY src, min(pos);

DROP TABLE temp.hospital_src;
DROP TABLE temp.college_src;
