/*
 * Supplies the dashboard's wording in each of the game's languages and builds its longer lines
 * from it. dashText is the base: Latin languages read a table, while Korean and Chinese get one
 * glyph set into a small layout. Its result may still hold %d places, which submissionText and
 * statusText fill through printf1 and other callers must fill themselves. There is no state beyond
 * constant tables, but the order of DashText ties the table's rows to the glyph codes.
 */
#include "app/DashboardTexts.h"

#include <cstdio>

#include "results/ScoreText.h"
#include "text/GameText.h"

namespace app {
namespace {

// en, fr, it, de, es. Latin-1 only: the bitmap font's Latin glyphs.
constexpr int kLatinLanguages = 5;
// Rows follow DashText and columns follow languageIndex, so a new text needs its row at the same
// place as its enumerator. A row left out at the end would still compile and leave null pointers.
// The %d places must agree in number and order across a row and with cjkLayout; in the French
// "classé %de" the e is plain text after the number, giving "classé 3e".
const char* const kTexts[static_cast<int>(DashText::kCount)][kLatinLanguages] = {
    {"Online", "En ligne", "Online", "Online", "En línea"},
    {"Today", "Aujourd'hui", "Oggi", "Heute", "Hoy"},
    {"This week", "Semaine", "Settimana", "Diese Woche", "Semana"},
    {"All time", "Toujours", "Sempre", "Gesamt", "Siempre"},
    {"My games", "Mes parties", "Partite", "Spiele", "Partidas"},
    {"Awards", "Succès", "Trofei", "Erfolge", "Logros"},
    {"Profile", "Profil", "Profilo", "Profil", "Perfil"},
    {"You: %d of %d", "Vous : %d sur %d", "Tu: %d di %d", "Du: %d von %d", "Tú: %d de %d"},
    {"You are not on this board yet", "Vous n'êtes pas encore classé", "Non sei ancora in classifica",
     "Du stehst noch nicht hier", "Aún no estás en la tabla"},
    {"No scores yet", "Aucun score", "Nessun punteggio", "Noch keine Punkte", "Sin puntuaciones"},
    {"sending", "envoi", "invio", "wird gesendet", "enviando"},
    {"verifying", "vérification", "verifica", "wird geprüft", "verificando"},
    {"on the board at rank %d", "classé %de", "in classifica: %d°", "Platz %d", "puesto %d"},
    {"verified", "vérifié", "verificato", "geprüft", "verificado"},
    {"rejected", "refusé", "rifiutato", "abgelehnt", "rechazado"},
    {"cannot be verified", "invérifiable", "non verificabile", "nicht prüfbar", "no verificable"},
    {"No games sent yet", "Aucune partie envoyée", "Nessuna partita inviata", "Noch keine Spiele gesendet",
     "Ninguna partida enviada"},
    {"%d players", "%d joueurs", "%d giocatori", "%d Spieler", "%d jugadores"},
    {"Name", "Nom", "Nome", "Name", "Nombre"},
    {"Change name", "Changer de nom", "Cambia nome", "Namen ändern", "Cambiar nombre"},
    {"Delete my account", "Supprimer mon compte", "Elimina account", "Konto löschen", "Borrar mi cuenta"},
    {"Delete your account and all its scores?", "Supprimer le compte et ses scores ?",
     "Eliminare l'account e i punteggi?", "Konto und alle Punkte löschen?", "¿Borrar la cuenta y sus puntos?"},
    {"Delete", "Supprimer", "Elimina", "Löschen", "Borrar"},
    {"Keep", "Garder", "Tieni", "Behalten", "Conservar"},
    {"Your account is deleted", "Compte supprimé", "Account eliminato", "Konto gelöscht", "Cuenta borrada"},
    {"Offline: your games wait here to be sent", "Hors ligne : vos parties attendent ici",
     "Offline: le partite aspettano qui", "Offline: deine Spiele warten hier", "Sin conexión: tus partidas esperan"},
    {"%d waiting to be sent", "%d en attente d'envoi", "%d in attesa di invio", "%d warten auf Versand",
     "%d por enviar"},
    {"Connecting...", "Connexion...", "Connessione...", "Verbinde...", "Conectando..."},
    {"That name is not allowed", "Ce nom n'est pas permis", "Nome non consentito", "Dieser Name geht nicht",
     "Ese nombre no vale"},
    {"Close", "Fermer", "Chiudi", "Schließen", "Cerrar"},
    {"OK", "OK", "OK", "OK", "OK"},
};

// Where the numbers go beside a Korean or Chinese glyph ("@"); texts
// without numbers are the glyph alone.
const char* cjkLayout(DashText id, bool korean) {
    // The cases are the texts that carry numbers in kTexts. A new text with a number needs one
    // here too, or Korean and Chinese would show the glyph without it.
    switch (id) {
        case DashText::YouRank: return "@ %d / %d";
        case DashText::OnBoard: return "@ %d";
        case DashText::Waiting: return "@ %d";
        case DashText::Players: return korean ? "%d @" : "%d @";
        default: return "@";
    }
}

// One glyph per text and language: the font's ranges hold just these.
static_assert(static_cast<int>(DashText::kCount) == kFirstChineseDashGlyph - kFirstKoreanDashGlyph);

// Gives the column in kTexts. Both the files' codes and the usual ones are taken, and anything
// else, an empty code included, falls to English.
int languageIndex(const std::string& code) {
    if (code == "fr") return 1;
    if (code == "it") return 2;
    if (code == "ge" || code == "de") return 3;
    if (code == "sp" || code == "es") return 4;
    return 0;
}

// Fills the one number of a format from dashText. The cast matches %d, which reads an int from the
// variable arguments. YouRank, with its two numbers, must not come through here. Output stops at
// 159 characters.
std::string printf1(const std::string& format, long long a) {
    char out[160];
    std::snprintf(out, sizeof out, format.c_str(), static_cast<int>(a));
    return out;
}

}  // namespace

// id must be a real text, below kCount, as it indexes the table unchecked.
std::string dashText(DashText id, const std::string& language) {
    const bool korean = language == "ko";
    if (korean || language == "ch" || language == "zh") {
        // The id is the offset from the language's first glyph: Week is 2, so it is 563 in Korean
        // and 594 in Chinese.
        const wchar_t code = (korean ? kFirstKoreanDashGlyph : kFirstChineseDashGlyph) + static_cast<int>(id);
        char glyph[8] = {};
        qov::GameText::utf8_encode(static_cast<unsigned>(code), glyph);
        std::string text = cjkLayout(id, korean);
        // Each layout holds exactly one "@", so find succeeds; without one, replace would throw.
        // The %d places stay in the text for the caller.
        text.replace(text.find('@'), 1, glyph);
        return text;
    }
    return kTexts[static_cast<int>(id)][languageIndex(language)];
}

// The one state with a number is OnBoard, whose rank goes in through printf1. The two failed
// states share a branch because both may carry a reason, added after a colon if there is one.
std::string submissionText(const qhost::SubmissionLine& line, const std::string& language) {
    using State = qhost::SubmissionLine::State;
    std::string text = qov::scoreWithCommas(line.score) + "  ";
    switch (line.state) {
        case State::Sending: text += dashText(DashText::Sending, language); break;
        case State::Verifying: text += dashText(DashText::Verifying, language); break;
        case State::OnBoard: text += printf1(dashText(DashText::OnBoard, language), line.rank); break;
        case State::Verified: text += dashText(DashText::Verified, language); break;
        case State::Rejected:
        case State::Unverifiable:
            text += dashText(line.state == State::Rejected ? DashText::Rejected : DashText::Unverifiable, language);
            // The service's reason is in English, as it gives it.
            if (!line.reason.empty()) text += ": " + line.reason;
            break;
    }
    return text;
}

// The order of the tests decides which message wins when several apply. With 2 games queued while
// offline the line says offline and leaves out the count; once online it reads "2 waiting to be
// sent", even before the first contact. The connecting text shows only when nothing is queued.
std::string statusText(const qhost::DashboardView& view, const std::string& language) {
    if (view.deleted) return dashText(DashText::Deleted, language);
    if (view.offline) return dashText(DashText::Offline, language);
    if (view.queued > 0) return printf1(dashText(DashText::Waiting, language), view.queued);
    if (!view.contacted) return dashText(DashText::Connecting, language);
    return "";
}

}  // namespace app
