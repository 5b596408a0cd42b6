-- placeholder until the reference data lands
CREATE TABLE Provincie (PROV TEXT);
INSERT INTO Provincie VALUES ('MI'), ('Seleziona');
