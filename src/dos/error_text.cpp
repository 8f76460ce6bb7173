#include "dos/error_text.h"

#include "dos/io_result.h"
#include "screen/message_box.h"

std::string ErrorText(uint8_t code) {
  switch (code) {
    case 0:
      return std::string();
    case 2:
      return "Bestand niet gevonden.";
    case 3:
      return "Bestandenpad niet gevonden.";
    case 4:
      return "Te veel bestanden open.";
    case 5:
      return "Operatie niet toegestaan.";
    case 6:
      return "Bestandsspecificatie ongeldig.";
    case 8:
      return "Onvoldoende geheugen.";
    case 10:
      return "Omgeving ongeldig.";
    case 11:
      return "Formaat ongeldig.";
    case 12:
      return "Ongeldige bestands-mode.";
    case 15:
      return "Ongeldige schijfeenheid.";
    case 16:
      return "Huidige directory niet te verwijderen.";
    case 17:
      return "Hernoemen alleen op huidige schijf.";
    case 18:
      return "Geen bestand gevonden.";
    case 100:
      return "Fout bij lezen van schijf.";
    case 101:
      return "Fout bij schrijven naar schijf.";
    case 102:
      return "Bestand niet toegewezen.";
    case 103:
      return "Bestand niet open.";
    case 104:
      return "Bestand niet open voor lezen.";
    case 105:
      return "Bestand niet open voor schrijven.";
    case 106:
      return "Ongeldig numeriek formaat.";
    case 128:
      return "Bestandsdeel is geblokkeerd.";
    case 130:
    case 132:
    case 133:
    case 137:
    case 138:
    case 139:
    case 140:
    case 141:
    case 142:
    case 143:
    case 144:
    case 147:
    case 148:
    case 149:
      return "Geen rechten.";
    case 136:
      return "Bestandsspecificatie ongeldig.";
    case 150:
      return "Schijf beveiligd.";
    case 151:
      return "Onbekende unit.";
    case 152:
      return "Schijf niet gereed.";
    case 153:
      return "Onbekend kommando.";
    case 154:
      return "CRC fout in data.";
    case 155:
      return "[155] Foutieve schijfbenadering.";
    case 156:
      return "Fout bij zoeken op schijf.";
    case 157:
      return "Onbekend media type.";
    case 158:
      return "Sector niet gevonden.";
    case 159:
      return "Printerpapier op.";
    case 160:
      return "Fout bij schrijven naar device.";
    case 161:
      return "Fout bij lezen van device.";
    case 162:
      return "Opdracht niet uitgevoerd.";
    case 199:
      return "Printer niet gereed.";
    case 200:
      return "Deling door nul.";
    case 201:
      return "Waarde buiten bereik.";
    case 202:
      return "Onvoldoende geheugen op Stack. Corrigeer met ZRSTACK.";
    case 203:
      return "Onvoldoende geheugen op Heap. Corrigeer met ZRSTACK.";
    case 204:
      return "Ongeldige pointer operatie.";
    case 205:
      return "Drijvende comma overloop.";
    case 206:
      return "Drijvende comma onderloop.";
    case 207:
      return "Ongeldige drijvende comma operatie.";
    default:
      return "Ongeldige opdracht.";
  }
}

void ReportError(const std::string& text) {
  std::string shown = FitMessage(text, 80);
  messageText = shown;
  if (lastError != 0 && !shown.empty()) messageText += ": ";
  ShowError();
}
