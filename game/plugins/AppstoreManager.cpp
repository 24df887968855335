/*
 * Carries a store purchase from the native store to the game server and back. A reply from the
 * store becomes an item, gets its pack from the catalogue, is saved as unsent and is reported. A
 * final answer moves it to the sent list and lets the store finish the transaction, while anything
 * less keeps it unsent for a timed retry. The two lists, the reports in flight and the retry clock
 * are static state, and the lists are written to an encrypted, compressed history on disk. That
 * history has to be loaded before purchases are handled, and Update does nothing until it is.
 */
#include "game/plugins/AppstoreManager.h"
#include "game/base/ServerText.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Encryption.h"
#include "game/base/GameLoader.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/base/server/GameAnswer.h"
#include "game/base/server/ServerService.h"
#include "api/services/Time.h"
#include "game/data/meta/TableFile.h"
#include "game/online/GameStatus.h"
#include "game/online/IAPService.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/icalls.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}


// A null dictionary and a missing key both give null, and the converters below turn null into 0 or
// null. So a record with gaps can be read without checks at each field.
Ref<System::Object> Value(const Ref<Dict>& dict, const char* key)
{
    Ref<System::Object> value = nullptr;
    if (dict)
        dict->TryGetValue(Text(key), value);
    return value;
}

bool Has(const Ref<Dict>& dict, const char* key)
{
    return dict && dict->ContainsKey(Text(key));
}

// A number of a JSON value as the reader built it (integers, doubles, numeric texts); 0 otherwise.
double Number(const Ref<System::Object>& value)
{
    if (!value)
        return 0.0;
    // Going through the text lets a boxed integer, a double and a numeric string take the same
    // path.
    std::string text = Utf8(value->ToString());
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(text.c_str(), &end);
    // A text that does not start with a number leaves end at its beginning and gives 0. Text after
    // a number is ignored, so "12abc" gives 12. Values out of range, infinities and NaN also give
    // 0.
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(d))
        return 0.0;
    return d;
}

int32_t Int(const Ref<System::Object>& value)
{
    // Cuts towards zero, so 3.9 becomes 3 and -3.9 becomes -3.
    double d = std::trunc(Number(value));
    // The range is checked before the cast, because converting a double that does not fit an
    // int32_t is undefined. 2147483648 gives 0 and is not clamped to the largest value.
    if (d > 2147483647.0 || d < -2147483648.0)
        return 0;
    return static_cast<int32_t>(d);
}

// Strings pass through unchanged, null stays null, and other values are written out, so an id sent
// as the number 42 reads as "42".
Ref<String> TextOf(const Ref<System::Object>& value)
{
    if (!value)
        return nullptr;
    if (Ref<String> text = value.As<String>())
        return text;
    return value->ToString();
}

// Null for a value that is not a dictionary, which callers use as their test of the shape.
Ref<Dict> DictOf(const Ref<System::Object>& value)
{
    return value ? value.As<Dict>() : nullptr;
}

// An event without listeners is null, and raising it then does nothing.
template <class D, class... A> void Raise(const Ref<D>& event, A... args)
{
    if (event)
        event->Invoke(args...);
}
}

// ---- records

void PaymentTransaction::ctor(Ref<DictionaryExtended> dict)
{
    System::Object::ctor();
    // With a null argument every field below gets null or 0, and the object is still usable.
    Ref<Dict> d = dict ? dict->GetDictionaryInfo() : nullptr;
    transactionIdentifier = TextOf(Value(d, "transactionIdentifier"));
    transactionDate = TextOf(Value(d, "transactionDate"));
    transactionState = Int(Value(d, "transactionState"));
}

// Writes the keys that the dictionary constructor reads, so a transaction survives a trip through
// the history. A key changed here has to change there too.
Ref<Dict> PaymentTransaction::ToDict()
{
    Ref<Dict> d = objrt::New<Dict>();
    d->Add(Text("transactionIdentifier"), transactionIdentifier);
    d->Add(Text("transactionDate"), transactionDate);
    d->Add(Text("transactionState"), objrt::Box(transactionState));
    return d;
}

void AppstoreItem::ctor(int32_t id, int32_t type, Ref<String> product, Ref<String> item, Ref<String> priceText,
                        int32_t isConsumable, Ref<PaymentTransaction> transaction, Ref<String> itemToken,
                        Ref<String> user)
{
    System::Object::ctor();
    ID = id;
    productType = type;
    productId = product;
    itemId = item;
    std::string digits;
    // Removes every dollar sign before the parse, so "$4.99" is read as 4.99.
    for (char c : Utf8(priceText))
        if (c != '$')
            digits += c;
    char* end = nullptr;
    double parsed = std::strtod(digits.c_str(), &end);
    // Unlike Number, this needs the whole text to be a number: "4.99 USD" stops at the space and
    // gives 0, and so does a price with another currency sign in front.
    price = end != digits.c_str() && *end == '\0' && std::isfinite(parsed) ? static_cast<float>(parsed) : 0.0f;
    consumable = isConsumable;
    paymentTransaction = transaction;
    token = itemToken;
    userId = user;
}

// Rebuilds an item from what ToDict wrote. The localized title, description and price text are not
// among the keys, so they are unset on an item that comes from the history.
void AppstoreItem::ctor(Ref<DictionaryExtended> dict)
{
    System::Object::ctor();
    Ref<Dict> d = dict ? dict->GetDictionaryInfo() : nullptr;
    ID = Int(Value(d, "_id"));
    itemId = TextOf(Value(d, "itemId"));
    productId = TextOf(Value(d, "productId"));
    productType = Int(Value(d, "productType"));
    price = static_cast<float>(Number(Value(d, "price")));
    consumable = Int(Value(d, "consumable"));
    token = TextOf(Value(d, "token"));
    userId = TextOf(Value(d, "userId"));
    currency = TextOf(Value(d, "currency"));
    locale = TextOf(Value(d, "locale"));
    // A missing or malformed transaction leaves the field unset. Code that needs the transaction
    // id has to check for that.
    if (Has(d, "PaymentTransaction"))
        if (Ref<Dict> t = DictOf(Value(d, "PaymentTransaction")))
            paymentTransaction = objrt::New<PaymentTransaction>(objrt::New<DictionaryExtended>(t));
}

// The same form goes to the native store as JSON and into the saved history, so changing a key
// affects both, and entries already on disk would no longer be read in full.
Ref<Dict> AppstoreItem::ToDict()
{
    Ref<Dict> d = objrt::New<Dict>();
    d->Add(Text("_id"), objrt::Box(ID));
    d->Add(Text("itemId"), itemId);
    d->Add(Text("productId"), productId);
    d->Add(Text("productType"), objrt::Box(productType));
    d->Add(Text("price"), objrt::Box(price));
    d->Add(Text("consumable"), objrt::Box(consumable));
    d->Add(Text("token"), token);
    d->Add(Text("userId"), userId);
    d->Add(Text("currency"), currency);
    d->Add(Text("locale"), locale);
    // Without a transaction the key is left out altogether, which is what the constructor's check
    // for it expects.
    if (paymentTransaction)
        d->Add(Text("PaymentTransaction"), paymentTransaction->ToDict());
    return d;
}

Ref<String> AppstoreItem::ToString()
{
    // Thirteen is the length of the array, the bound of the loop and the count of placeholders {0}
    // to {12}; they have to change together.
    auto args = objrt::Array<Ref<System::Object>>::New(13);
    // The position here picks the placeholder, so a new value in the middle shifts every label
    // after it.
    Ref<System::Object> values[] = {localizedTitle, localizedDescription, localizedPriceString, currency, locale,
                                    objrt::Box(price), itemId, productId, objrt::Box(productType),
                                    objrt::Box(consumable), paymentTransaction, token, userId};
    for (int i = 0; i < 13; ++i)
        (*args)[i] = values[i];
    return objrt::fmt::Format(
        Text("[AppstoreItem: localizedTitle={0}, localizedDescription={1}, localizedPriceString={2}, currency={3}, "
             "locale={4}, price={5}, itemId={6}, productId={7}, productType={8}, consumable={9}, "
             "PaymentTransaction={10}, token={11}, userId={12}]"),
        args);
}

// ---- binding

bool AppstoreBinding::_canMakePurchase()
{
    // The native function is looked up on the first call and kept in the static for later ones.
    // The bindings below do the same, and the text has to agree with the name and parameter types
    // on the native side.
    static auto call = OBJRT_ICALL(bool(), "AppstoreBinding::_canMakePurchase()");
    return call();
}

bool AppstoreBinding::_productListLoaded()
{
    static auto call = OBJRT_ICALL(bool(), "AppstoreBinding::_productListLoaded()");
    return call();
}

void AppstoreBinding::_loadProductList(Ref<String> json)
{
    static auto call = OBJRT_ICALL(void(String*), "AppstoreBinding::_loadProductList(System.String)");
    call(json.Get());
}

void AppstoreBinding::_buyProduct(Ref<String> json)
{
    static auto call = OBJRT_ICALL(void(String*), "AppstoreBinding::_buyProduct(System.String)");
    call(json.Get());
}

void AppstoreBinding::_finishTransaction()
{
    static auto call = OBJRT_ICALL(void(), "AppstoreBinding::_finishTransaction()");
    call();
}

// Names the transaction to finish. The manager uses this form, since several purchases can be
// waiting for their answers at once and it must release only the answered one.
void AppstoreBinding::_finishTransactionOf(Ref<String> transactionIdentifier)
{
    static auto call = OBJRT_ICALL(void(String*), "AppstoreBinding::_finishTransactionOf(System.String)");
    call(transactionIdentifier.Get());
}

// Serializes the items one by one and joins them by hand into a JSON array. A null or empty list
// is sent as [].
void AppstoreBinding::LoadProductList(Ref<Items> items)
{
    VantaEngine::Debug::Log(Text("Serializing item list"));
    std::string text = "[";
    for (int32_t i = 0; items && i < items->get_Count(); ++i)
    {
        // The comma goes before each item but the first, so the array has none at its end.
        if (i > 0)
            text += ",";
        text += Utf8(UlviBase::Json::Serialize(items->get_Item(i)->ToDict()));
    }
    text += "]";
    VantaEngine::Debug::Log(Text("Serialized item string: " + text));
    _loadProductList(Text(text));
}

// The item must not be null, as it is serialized without a check.
void AppstoreBinding::BuyProduct(Ref<AppstoreItem> item)
{
    Ref<String> json = UlviBase::Json::Serialize(item->ToDict());
    VantaEngine::Debug::Log(Text("BuyProduct Serialized item string:  " + Utf8(json)));
    _buyProduct(json);
}

// ---- manager

void AppstoreManager::Statics::Init(Statics& s)
{
    // Index 0 holds the sent transactions and index 1 the unsent ones. Both maps have to exist
    // from the start, because Slot's callers use them without a null check.
    s.s_transactionHistory = objrt::Array<Ref<History>>::New(2);
    (*s.s_transactionHistory)[0] = objrt::New<History>();
    (*s.s_transactionHistory)[1] = objrt::New<History>();
    s.inFlight = objrt::New<History>();
    // Zero means that there is no wait yet, so the first Update after the history is loaded may
    // report at once.
    s.retryAt = 0.0f;
    s.retryDelay = kFirstRetryDelay;
}

void AppstoreManager::Awake()
{
    // Keeps the object across scene changes. The retries are driven by its Update and would stop
    // if a scene load destroyed it.
    VantaEngine::Object::DontDestroyOnLoad(Ref<VantaEngine::Object>(get_gameObject()));
}

void AppstoreManager::Update()
{
    // Until the history is loaded, the list may lack purchases kept from an earlier run, so
    // nothing is retried yet.
    if (!S().transactionLoaded || Slot(STATUS::UNSENT)->get_Count() == 0)
        return;
    // Unscaled time goes on while the game's time scale is 0, so a paused game does not hold up
    // the retry.
    if (VantaEngine::Time::get_unscaledTime() < S().retryAt)
        return;
    ReportUnsent();
}

void AppstoreManager::MakeAlive()
{
    // An instance that is already in the scene is taken over before a new one is made, so repeated
    // calls do not add a second manager.
    if (!S().s_instance)
        S().s_instance = VantaEngine::Object::FindObjectOfType<AppstoreManager>();
    if (S().s_instance)
        return;
    auto gameObject = objrt::New<VantaEngine::GameObject>(Text("AppstoreManager"));
    S().s_gameObject = gameObject;
    S().s_instance = gameObject->AddComponent<AppstoreManager>();
}

bool AppstoreManager::ProductsListLoaded()
{
    // The product list is not asked about where purchases are not allowed.
    return AppstoreBinding::_canMakePurchase() && AppstoreBinding::_productListLoaded();
}

void AppstoreManager::LoadProductList(Ref<AppstoreBinding::Items> items)
{
    if (AppstoreBinding::_canMakePurchase())
        AppstoreBinding::LoadProductList(items);
}

void AppstoreManager::BuyProduct(Ref<AppstoreItem> item)
{
    // Raised before the native call, so that a store callback arriving during the call finds it
    // set and can lower it.
    GameStatus::set_InAppPurchasing(true);
    // Remembered for OnPurchaseReportResponse, which gets an answer without the item it belongs
    // to.
    S().s_savedItem = item;
    AppstoreBinding::BuyProduct(item);
}

Ref<AppstoreManager::History> AppstoreManager::Slot(STATUS status)
{
    // The enum value is the array index, SENT 0 and UNSENT 1. The saved history keeps the same
    // order, so renumbering the enum would swap the lists of existing files.
    return (*S().s_transactionHistory)[static_cast<int32_t>(status)];
}

bool AppstoreManager::hasUnsentItems()
{
    return Slot(STATUS::UNSENT)->get_Count() > 0;
}

// A missing loader, login response or id, and an id of length 0, all count as no user.
bool AppstoreManager::PlayerHasUlviLiveUserID()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::UlviLiveLoginResponse> info = loader ? loader->get_UlviLiveResponse() : nullptr;
    return info && info->game_user_id && info->game_user_id->Length() > 0;
}

bool AppstoreManager::isSent(Ref<AppstoreItem> item)
{
    // An item without a transaction counts as sent, since there is nothing to report.
    // OnMarketPurchaseDidSucceed therefore rejects such items before it asks.
    return !item->paymentTransaction || transactionAlreadySent(item->paymentTransaction->transactionIdentifier);
}

bool AppstoreManager::transactionAlreadySent(Ref<String> transactionIdentifier)
{
    // Without an id the answer is "not sent", and the map is not searched.
    return transactionIdentifier && Slot(STATUS::SENT)->ContainsKey(transactionIdentifier);
}

void AppstoreManager::addToUnsentList(Ref<AppstoreItem> item)
{
    // Set by key and not added, so a transaction handed over twice replaces its entry. The item
    // must have a transaction with an id.
    Slot(STATUS::UNSENT)->set_Item(item->paymentTransaction->transactionIdentifier, item);
    saveTransactionHistory();
}

// Changes both lists and then saves once, so a save never writes the id in both lists or in
// neither.
void AppstoreManager::addToSentList(Ref<AppstoreItem> item)
{
    Ref<String> id = item->paymentTransaction->transactionIdentifier;
    Slot(STATUS::SENT)->set_Item(id, item);
    Slot(STATUS::UNSENT)->Remove(id);
    saveTransactionHistory();
}

void AppstoreManager::Report(Ref<AppstoreItem> item)
{
    Ref<String> id = item->paymentTransaction->transactionIdentifier;
    // A second report of a transaction whose report is on its way is not sent: each
    // answer applies to the purchase it was sent for, and a second answer for a credited
    // transaction would tell the player of a failure for a purchase that was credited.
    if (S().inFlight->ContainsKey(id))
        return; // its answer is still to come
    // Marked before the request goes out, so an answer that arrives during the call finds the mark
    // and takes it away.
    S().inFlight->set_Item(id, item);
    // Each answer applies to the purchase it was sent for; the promotion flag is the
    // store catalogue service's (a purchase is only made through it, so it is there; a
    // report made without it takes the flag that service always gives, rather than
    // making the service, whose start installs its catalogue, for a flag).
    Ref<IAPService> store = UlviBase::Service::Find<IAPService>();
    const bool firstTimePromo = store ? store->get_FirstTimePromo() : true;
    // The delegate holds the item itself. A newer purchase may change s_savedItem in the meantime
    // without redirecting this answer.
    UlviBase::Service::Get<UlviBase::ServerService>()->ReportPurchase(
        firstTimePromo, item, nullptr,
        objrt::NewDelegate<UlviAction>([item](Ref<objrt::Array<Ref<System::Object>>> args) { OnReportAnswer(item, args); }));
}

// Sends at most one purchase, the first that has no report under way. When there is none, the
// purchasing flag and the saved item stay as they are.
void AppstoreManager::sendNextInUnsent()
{
    Ref<History> unsent = Slot(STATUS::UNSENT);
    Ref<System::Collections::Generic::List<Ref<String>>> keys = unsent->get_Keys();
    for (int32_t i = 0; i < keys->get_Count(); ++i)
    {
        // An entry whose report is on its way gets its answer; the next one is sent.
        if (S().inFlight->ContainsKey(keys->get_Item(i)))
            continue;
        // The flag is raised as for a new purchase, and OnReportAnswer lowers it when the answer
        // comes.
        GameStatus::set_InAppPurchasing(true);
        S().s_savedItem = unsent->get_Item(keys->get_Item(i));
        Report(S().s_savedItem);
        return;
    }
}

void AppstoreManager::ReportUnsent()
{
    // Tried again only after the wait, however many are sent now.
    S().retryAt = VantaEngine::Time::get_unscaledTime() + S().retryDelay;
    Ref<History> unsent = Slot(STATUS::UNSENT);
    Ref<System::Collections::Generic::List<Ref<String>>> keys = unsent->get_Keys();
    // Reports every waiting entry: with A, B and C unsent and B in flight, A and C go out. Unlike
    // sendNextInUnsent it leaves the purchasing flag alone, so retries in the background do not
    // look like a purchase in progress.
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        if (!S().inFlight->ContainsKey(keys->get_Item(i)))
        {
            ::D::Log(Text("Reporting the unsent purchase " + Utf8(keys->get_Item(i)) + " again"), false);
            Report(unsent->get_Item(keys->get_Item(i)));
        }
}

// Tells whether the server has decided the purchase. A yes can end it for good, so every doubtful
// answer must give false and leave it to be reported again.
bool AppstoreManager::IsFinalAnswer(Ref<UlviBase::HttpResponse> response)
{
    // No response, no decoded status or a refused response says nothing about the purchase itself.
    if (!response || !response->status_data || response->refused)
        return false;
    // An 803 in a GameAnswer is final, for example. The same number in a plain HTTP response is
    // not, nor is a 500 of either kind.
    int32_t status = static_cast<int32_t>(response->get_Status());
    if (status == static_cast<int32_t>(UlviBase::StatusCode::SUCCESS))
        return true;
    // Only a game-server answer refuses; its purchase refusals are the 800s (an
    // unknown pack or transaction, a transaction of another product or account).
    return response.As<UlviBase::GameAnswer>() != nullptr && status >= 800 && status < 900;
}

Ref<String> AppstoreManager::HistoryPath()
{
    // The name is appended without a separator, so the folder path has to bring its own.
    return Text(Utf8(UlviBase::LocalPath::get_GameStatePath()) + "thistory");
}

// Turns the two lists into a JSON array of two maps from transaction id to item, encrypts that
// text and compresses the result. DecodeHistory undoes the steps in reverse, so a change to the
// order or form has to be made in both.
std::string AppstoreManager::EncodeHistory(Ref<objrt::Array<Ref<History>>> history)
{
    auto maps = objrt::Array<Ref<System::Object>>::New(2);
    // A slot's position in the file is its status, as the maps carry no label of their own.
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        Ref<Dict> map = objrt::New<Dict>();
        Ref<History> from = (*history)[slot];
        Ref<System::Collections::Generic::List<Ref<String>>> keys = from->get_Keys();
        for (int32_t i = 0; i < keys->get_Count(); ++i)
            map->Add(keys->get_Item(i), from->get_Item(keys->get_Item(i))->ToDict());
        (*maps)[slot] = map;
    }
    Ref<String> sealed = VantaExtensions::EncryptionExtensions::Encrypt(UlviBase::Json::Serialize(maps));
    return tablefile::Gzip(Utf8(sealed));
}

// Fills the two histories of the array it is given, which must exist already. Damage to the whole
// raises an exception, while a single entry that is not an item is only skipped.
void AppstoreManager::DecodeHistory(std::string_view bytes, Ref<objrt::Array<Ref<History>>> into)
{
    // The limit applies to the unpacked text, so a small file cannot expand without bound in
    // memory.
    std::optional<std::string> sealed = tablefile::Gunzip(bytes, kMaxHistoryText);
    if (!sealed)
        objrt::ThrowOf<System::Exception>("Invalid Data compression: the history is no gzip stream within its size");
    Ref<String> json = VantaExtensions::EncryptionExtensions::Decrypt(Text(*sealed));
    Ref<System::Object> parsed = UlviBase::Json::Deserialize(json);
    auto array = parsed ? parsed.As<objrt::Array<Ref<System::Object>>>() : nullptr;
    // Slots past the second are ignored. A slot that is present but no map passes this check and
    // is skipped in the loop, which leaves that list empty.
    if (!array || array->Length() < 2 || !(*array)[0] || !(*array)[1])
        objrt::ThrowFormat("The purchase history is not a list of two maps.");
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        Ref<Dict> map = DictOf((*array)[slot]);
        if (!map)
            continue;
        Ref<System::Collections::Generic::List<Ref<String>>> keys = map->get_Keys();
        for (int32_t i = 0; i < keys->get_Count(); ++i)
        {
            Ref<Dict> entry = DictOf(map->get_Item(keys->get_Item(i)));
            if (!entry)
                continue; // not an item: nothing to keep
            (*into)[slot]->set_Item(keys->get_Item(i), objrt::New<AppstoreItem>(objrt::New<DictionaryExtended>(entry)));
        }
    }
}

void AppstoreManager::saveTransactionHistory()
{
    std::string path = Utf8(HistoryPath());
    std::string bytes = EncodeHistory(S().s_transactionHistory);
    // Written whole: a temporary file beside it, then renamed over it once the write is
    // done (OnWriteBytesComplete), so a crash never leaves half a history.
    std::error_code ec;
    // A failure here is not looked at, because opening the file below then fails and is reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string temp = path + ".tmp";
    // Cleared so that an error left by some earlier call is not taken for the reason of this
    // write's failure.
    errno = 0;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only now, so the file is closed before the stream's state
    // is read as the result.
    if (out)
        out.close();
    // A stream can fail without setting errno. EIO then stands in, as 0 would count as success and
    // put an incomplete file in place.
    const int error = out ? 0 : (errno != 0 ? errno : EIO);
    OnWriteBytesComplete(error);
}

// Ends a save. On success the temporary file replaces the history. On failure the previous history
// stays as it was, the error is only logged, and the change lives on in memory until a later save.
void AppstoreManager::OnWriteBytesComplete(int32_t error)
{
    std::string path = Utf8(HistoryPath());
    std::string temp = path + ".tmp";
    std::error_code ec;
    if (error == 0)
        std::filesystem::rename(temp, path, ec);
    else
        ec = std::error_code(error, std::generic_category());
    if (ec)
    {
        VantaEngine::Debug::Log(Text("Exception occoured while writing" + ec.message()));
        std::error_code ignored;
        // Only a file is cleared away. If a folder has that name it is left in place.
        if (!std::filesystem::is_directory(temp, ignored))
            std::filesystem::remove(temp, ignored);
    }
}

void AppstoreManager::loadTransactionHistory()
{
    // Later calls must do nothing: reading the file again would replace lists that may hold newer
    // changes. That lets OnMarketPurchaseDidSucceed call this each time.
    if (S().transactionLoaded)
        return;
    auto history = objrt::Array<Ref<History>>::New(2);
    (*history)[0] = objrt::New<History>();
    (*history)[1] = objrt::New<History>();
    // Installed before the file is read. DecodeHistory fills these same maps, so the entries show
    // up in the static lists without another assignment.
    S().s_transactionHistory = history;
    if (tablefile::CheckForExists(UlviBase::LocalPath::get_GameStatePath(), Text("thistory")))
    {
        std::string path = Utf8(HistoryPath());
        std::error_code ec;
        // The size is checked before anything is read, which bounds the memory used. A size that
        // cannot be determined is treated like one that is too large.
        uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || size > kMaxHistoryBytes)
            objrt::ThrowOf<System::Exception>("Invalid Data compression: the history file is too large");
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file of no bytes counts as an empty history, as there is no gzip stream in it to
        // unpack.
        if (!bytes.empty())
            DecodeHistory(bytes, history);
    }
    // Set last, so a read that throws leaves it false: Update stays idle and the next call tries
    // again.
    S().transactionLoaded = true;
}

void AppstoreManager::OnMarketReadyToUse(Ref<String> text)
{
    Raise(S().marketPurchaseReadyToUse, text);
}

void AppstoreManager::OnMarketNotAvailable()
{
    Raise(S().marketNotAvailable);
}

void AppstoreManager::OnMarketPurchaseDidFail(Ref<String> text)
{
    // Lowered before the listeners run, so they see the purchase as over, and one that throws
    // cannot leave the flag raised.
    GameStatus::set_InAppPurchasing(false);
    Raise(S().marketPurchaseDidFail, text);
}

void AppstoreManager::OnMarketPurchaseCancelled()
{
    GameStatus::set_InAppPurchasing(false);
    Raise(S().marketPurchaseCancelled);
}

// Reads what the store knows about a purchase, and gives null when the reply is not a JSON map.
// The pack id, price, currency and locale are still missing afterwards, and ResolvePack fills
// them.
Ref<AppstoreItem> AppstoreManager::ReadPurchaseReply(Ref<String> text)
{
    Ref<Dict> reply = DictOf(UlviBase::Json::Deserialize(text ? text : String::Empty()));
    if (!reply)
        return nullptr;
    Ref<AppstoreItem> item = objrt::New<AppstoreItem>();
    item->productId = TextOf(Value(reply, "productId"));
    item->itemId = TextOf(Value(reply, "itemId"));
    // A reply without a type gives 0, which ResolvePack takes as the sign of a transaction handed
    // over again.
    item->productType = Int(Value(reply, "productType"));
    item->consumable = Int(Value(reply, "consumable"));
    if (Ref<Dict> t = DictOf(Value(reply, "PaymentTransaction")))
        item->paymentTransaction = objrt::New<PaymentTransaction>(objrt::New<DictionaryExtended>(t));
    return item;
}

// Finds the pack of a purchased product and copies its id and price data to the item. When it
// returns false the item is unchanged.
bool AppstoreManager::ResolvePack(Ref<AppstoreItem> item)
{
    auto lookup = [&](int32_t type) -> Ref<AppstoreItem> {
        // Without a catalogue every lookup gives null, so only a record kept in the history can
        // still name the pack.
        return S().catalogue ? S().catalogue->Invoke(item->productId, type) : nullptr;
    };
    Ref<AppstoreItem> entry = lookup(item->productType);
    // The search is widened only for type 0. A purchase that names its type but is not found under
    // it stays unresolved.
    if (!entry && item->productType == 0)
    {
        // Handed over again by the store (its type is gone): the record kept when it
        // was first announced knows its pack; else the gem packs, then the bundles.
        Ref<AppstoreItem> kept;
        // The kept record is used only if it has a pack id and names the same product; otherwise
        // the catalogue is asked.
        if (item->paymentTransaction &&
            Slot(STATUS::UNSENT)->TryGetValue(item->paymentTransaction->transactionIdentifier, kept) && kept &&
            kept->ID != 0 && Utf8(kept->productId) == Utf8(item->productId))
            entry = kept;
        // Type 1 is tried before type 3, and the first hit wins. A product listed under both is
        // therefore taken as type 1, and a kept record skips both lookups.
        for (int32_t type : {1, 3})
            if (!entry)
                entry = lookup(type);
        if (entry)
            item->productType = entry->productType;
    }
    if (!entry)
        return false;
    item->ID = entry->ID;
    item->currency = entry->currency;
    item->price = entry->price;
    item->locale = entry->locale;
    return true;
}

// Takes a purchase the store says was paid. The steps depend on their order: load the history,
// read the reply, release what was already answered, find the pack, save as unsent, and only then
// report.
void AppstoreManager::OnMarketPurchaseDidSucceed(Ref<String> text)
{
    ::D::LogPurchaseInfo(Text("OnMarketPurchaseDidSucceed function called with result: " + Utf8(text)));
    ::D::Log(Text("OnMarketPurchaseDidSucceed function called with result " + Utf8(text)), false);
    // The history is read before any answer is handled.
    loadTransactionHistory();
    Ref<AppstoreItem> item = ReadPurchaseReply(text);
    if (!item)
    {
        // Nothing recorded; the store delivers the unfinished transaction again later.
        VantaEngine::Debug::LogWarning(Text("OnMarketPurchaseDidSucceed could not read the purchase"));
        return;
    }
    // The id is the key of both lists and of the reports in flight. A purchase without one could
    // be neither tracked nor finished, so it ends as a failure.
    if (!item->paymentTransaction || Utf8(item->paymentTransaction->transactionIdentifier).empty())
    {
        OnMarketPurchaseDidFail(nullptr);
        return;
    }
    // Asked before the pack is looked up, so an answered transaction is released even when its
    // product is no longer in the catalogue.
    if (isSent(item))
    {
        // The server has answered this transaction already (its gems, when credited, are in
        // the balance): the store may let it go, and the player is told nothing more.
        GameStatus::set_InAppPurchasing(false);
        AppstoreBinding::_finishTransactionOf(item->paymentTransaction->transactionIdentifier);
        VantaEngine::Debug::Log(Text("The purchase " + Utf8(item->paymentTransaction->transactionIdentifier) +
                                     " handed over again was answered by the server already; the store lets it go"));
        return;
    }
    if (!ResolvePack(item))
    {
        // Reported without its pack the server would refuse a paid purchase: it stays
        // unfinished in the store, which hands it over again in a later run.
        ::D::Log(Text("OnMarketPurchaseDidSucceed Data item is NULL"), false);
        VantaEngine::Debug::LogWarning(Text("The purchase of " + Utf8(item->productId) +
                                            " names no known pack; it is kept by the store for a later run"));
        OnMarketPurchaseDidFail(nullptr);
        return;
    }
    ::D::Log(Text("Purchase item " + std::to_string(item->ID) + " " + Utf8(item->currency) + " " +
                  Utf8(objrt::fmt::ToString(item->price))),
             false);
    // Saved before the report goes out. If the game stops before the answer comes, the next run
    // finds the purchase in the unsent list and Update reports it.
    addToUnsentList(item);
    S().s_savedItem = item;
    // The store transaction is finished once the server has answered the report, not as
    // soon as it is saved unsent: until then the store keeps it too, so a purchase whose
    // history could not be written, or was lost with its device folder, is handed over
    // again and credited rather than lost.
    Report(item);
}

void AppstoreManager::OnPurchaseReportResponse(Ref<objrt::Array<Ref<System::Object>>> args)
{
    // Applies the answer to the purchase saved last. With none saved, OnReportAnswer logs the
    // answer, lowers the flag and stops.
    OnReportAnswer(S().s_savedItem, args);
}

// Settles one report in one of three ways: no final answer keeps the purchase and sets a longer
// wait, a credit tells the success listeners, and a refusal tells the failure listeners. The last
// two also close the transaction here and in the store.
void AppstoreManager::OnReportAnswer(Ref<AppstoreItem> item, Ref<objrt::Array<Ref<System::Object>>> args)
{
    // A missing, empty or unexpected argument gives a null response, which counts further down as
    // no answer, so the purchase is kept.
    Ref<UlviBase::HttpResponse> response =
        args && args->Length() > 0 && (*args)[0] ? (*args)[0].As<UlviBase::HttpResponse>() : nullptr;
    Ref<String> decoded = response ? response->GetDecodedResponse() : nullptr;
    // The answer is the server's text: logged by its first kilobytes, so an answer of any
    // size costs the log a bounded line.
    ::D::Log(Text("Purchase report answer " + UlviBase::ServerText::ForLog(decoded)), false);
    Ref<Dict> map = decoded ? DictOf(UlviBase::Json::Deserialize(decoded)) : nullptr;
    // Lowered before any of the returns below, so every outcome lets the player buy again.
    GameStatus::set_InAppPurchasing(false);
    // An answer with no purchase in flight has nothing to apply to.
    if (!item || !item->paymentTransaction)
        return;
    Ref<String> id = item->paymentTransaction->transactionIdentifier;
    // Done for every outcome. If the mark stayed after a failed try, Report would skip this
    // transaction from then on.
    S().inFlight->Remove(id);
    // Cleared only if it is still this item, as the player may have started another purchase while
    // the report was under way.
    if (S().s_savedItem == item)
        S().s_savedItem = nullptr;
    if (!IsFinalAnswer(response))
    {
        // No word from the server: the purchase stays unsent and is reported again,
        // after a wait that grows with each try.
        S().retryAt = VantaEngine::Time::get_unscaledTime() + S().retryDelay;
        // The present delay is used first and doubled afterwards. From a delay of d the waits are
        // d, 2d, 4d and so on, up to kLastRetryDelay.
        S().retryDelay = std::min(S().retryDelay * 2.0f, kLastRetryDelay);
        VantaEngine::Debug::LogWarning(Text("The purchase report of " + Utf8(id) +
                                            " got no answer; it is kept and sent again"));
        // A separate event from the failure one, since the purchase is still open and may yet be
        // credited.
        Raise(S().marketPurchaseKept, Text("The purchase is kept and will be credited once the server answers."));
        return;
    }
    // Any final answer, even a refusal, shows that the server responds, so the waits start short
    // again.
    S().retryDelay = kFirstRetryDelay;
    // A success status is not enough: an answer with a topup_amount of 0, or without one, goes to
    // the failure event. The test for a transaction already sent has to come before addToSentList,
    // which would make it true for every purchase.
    bool credited = response->get_Status() == UlviBase::StatusCode::SUCCESS && map &&
                    Int(Value(map, "topup_amount")) >= 1 && !transactionAlreadySent(id);
    if (credited)
    {
        // A listener's failure (the catalogue's "Invalid Item" for a product it was
        // never handed) is logged here and goes no further: the transaction stays
        // unconfirmed in the history, to be reported again (the server, having
        // credited it, then answers it as done).
        try
        {
            Raise(S().marketPurchaseDidSucceed, item, map);
        }
        catch (const objrt::ManagedException& failure)
        {
            System::Exception* exception = failure.Object();
            // The exception object can be null, so its message is read only when there is one.
            Ref<String> message = exception ? exception->get_Message() : nullptr;
            VantaEngine::Debug::LogError(Text("The purchase of " + Utf8(item->productId) +
                                              " was credited but not taken: " + Utf8(message)));
            // Leaves before the transaction is moved or finished, so it stays unsent here and open
            // in the store.
            return;
        }
    }
    else
        Raise(S().marketPurchaseDidFail, Text("The purchase was not credited."));
    // Refused purchases are moved as well: the server has decided, and reporting them again would
    // change nothing.
    addToSentList(item);
    // Comes after the history is saved. If the game stops in between, the store hands the
    // transaction over again, isSent finds it, and it is finished then without a second credit.
    AppstoreBinding::_finishTransactionOf(id);
    UlviBase::Service::Get<UlviBase::ServerService>()->Connect(0, nullptr);
    // The server answers again: what is still unsent goes now.
    if (Slot(STATUS::UNSENT)->get_Count() > 0)
        ReportUnsent();
}
}

using namespace objrt::attrs;

// Makes the type known to the runtime by name. Each value is registered as a private field and as
// a public property of the same name, so reflection can find either.
OBJRT_REGISTER(game::PaymentTransaction, "", "PaymentTransaction")
{
    using T = game::PaymentTransaction;
    c.Field("transactionIdentifier", &T::transactionIdentifier, Private);
    c.Property("transactionIdentifier", &T::get_transactionIdentifier, &T::set_transactionIdentifier, Public);
    c.Field("transactionDate", &T::transactionDate, Private);
    c.Property("transactionDate", &T::get_transactionDate, &T::set_transactionDate, Public);
    c.Field("transactionState", &T::transactionState, Private);
    c.Property("transactionState", &T::get_transactionState, &T::set_transactionState, Public);
    // The explicit signature picks one overload of ctor, which its name alone could not.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public);
}

OBJRT_REGISTER(game::AppstoreItem, "", "AppstoreItem")
{
    using T = game::AppstoreItem;
    using S = objrt::Ref<System::String>;
    c.Field("ID", &T::ID, Private);
    c.Property("ID", &T::get_ID, &T::set_ID, Public);
    c.Field("localizedTitle", &T::localizedTitle, Private);
    c.Property("localizedTitle", &T::get_localizedTitle, &T::set_localizedTitle, Public);
    c.Field("localizedDescription", &T::localizedDescription, Private);
    c.Property("localizedDescription", &T::get_localizedDescription, &T::set_localizedDescription, Public);
    c.Field("localizedPriceString", &T::localizedPriceString, Private);
    c.Property("localizedPriceString", &T::get_localizedPriceString, &T::set_localizedPriceString, Public);
    c.Field("currency", &T::currency, Private);
    c.Property("currency", &T::get_currency, &T::set_currency, Public);
    c.Field("locale", &T::locale, Private);
    c.Property("locale", &T::get_locale, &T::set_locale, Public);
    c.Field("price", &T::price, Private);
    c.Property("price", &T::get_price, &T::set_price, Public);
    c.Field("itemId", &T::itemId, Private);
    c.Property("itemId", &T::get_itemId, &T::set_itemId, Public);
    c.Field("productId", &T::productId, Private);
    c.Property("productId", &T::get_productId, &T::set_productId, Public);
    c.Field("productType", &T::productType, Private);
    c.Property("productType", &T::get_productType, &T::set_productType, Public);
    c.Field("consumable", &T::consumable, Private);
    c.Property("consumable", &T::get_consumable, &T::set_consumable, Public);
    // The runtime name starts with a capital while the C++ member does not. Lookups by name need
    // this spelling.
    c.Field("PaymentTransaction", &T::paymentTransaction, Private);
    c.Property("PaymentTransaction", &T::get_PaymentTransaction, &T::set_PaymentTransaction, Public);
    c.Field("token", &T::token, Private);
    c.Property("token", &T::get_token, &T::set_token, Public);
    c.Field("userId", &T::userId, Private);
    c.Property("userId", &T::get_userId, &T::set_userId, Public);
    c.Ctor<void()>(&T::ctor);
    // The types follow the order of the constructor's parameters. Several neighbours are strings,
    // so swapping two of those would not show up as a type error.
    c.Ctor<void(int32_t, int32_t, S, S, S, int32_t, objrt::Ref<game::PaymentTransaction>, S, S)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public);
    // Marked virtual so that a call through the base object type reaches this text form.
    c.Method("ToString", &T::ToString, Public | Virtual);
}

OBJRT_REGISTER(game::STATUS, "", "STATUS")
{
    // The numbers are also the indexes into the history array, so they have to stay 0 and 1.
    c.Enum({{"SENT", 0}, {"UNSENT", 1}});
}

OBJRT_REGISTER(game::AppstoreBinding, "", "AppstoreBinding")
{
    using T = game::AppstoreBinding;
    c.Method("CanMakePurchase", &T::CanMakePurchase, Public);
    c.Method("ProductListLoaded", &T::ProductListLoaded, Public);
    c.Method("LoadProductList", &T::LoadProductList, Public);
    c.Method("BuyProduct", &T::BuyProduct, Public);
    c.Method("FinishTransaction", &T::FinishTransaction, Public);
    // The underscored methods call the native side directly and are registered as private, while
    // the ones above are public.
    c.Method("_canMakePurchase", &T::_canMakePurchase, Private);
    c.Method("_productListLoaded", &T::_productListLoaded, Private);
    c.Method("_loadProductList", &T::_loadProductList, Private);
    c.Method("_buyProduct", &T::_buyProduct, Private);
    c.Method("_finishTransaction", &T::_finishTransaction, Private);
    c.Method("_finishTransactionOf", &T::_finishTransactionOf, Private);
}

OBJRT_REGISTER(game::AppstoreManager, "", "AppstoreManager")
{
    using T = game::AppstoreManager;
    // The static fields live in the Statics struct, whose Init gives the history, the in-flight
    // map and the retry clock their first values.
    c.StaticField("s_instance", &T::Statics::s_instance, Private);
    c.StaticField("s_gameObject", &T::Statics::s_gameObject, Private);
    c.StaticField("s_savedItem", &T::Statics::s_savedItem, Private);
    c.StaticField("s_transactionHistory", &T::Statics::s_transactionHistory, Private);
    c.StaticField("transactionLoaded", &T::Statics::transactionLoaded, Private);
    c.StaticField("marketPurchaseReadyToUse", &T::Statics::marketPurchaseReadyToUse, Private);
    c.StaticField("marketNotAvailable", &T::Statics::marketNotAvailable, Private);
    c.StaticField("marketPurchaseDidSucceed", &T::Statics::marketPurchaseDidSucceed, Private);
    c.StaticField("marketPurchaseDidFail", &T::Statics::marketPurchaseDidFail, Private);
    c.StaticField("marketPurchaseCancelled", &T::Statics::marketPurchaseCancelled, Private);
    c.StaticField("marketPurchaseKept", &T::Statics::marketPurchaseKept, Private);
    // Not an event like the ones above it: ResolvePack calls it with a product id and a type and
    // uses the item it returns.
    c.StaticField("catalogue", &T::Statics::catalogue, Private);
    c.StaticField("inFlight", &T::Statics::inFlight, Private);
    c.StaticField("retryAt", &T::Statics::retryAt, Private);
    c.StaticField("retryDelay", &T::Statics::retryDelay, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("MakeAlive", &T::MakeAlive, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("CanMakePurchase", &T::CanMakePurchase, Public);
    c.Method("ProductsListLoaded", &T::ProductsListLoaded, Public);
    c.Method("LoadProductList", &T::LoadProductList, Public);
    c.Method("BuyProduct", &T::BuyProduct, Public);
    c.Method("hasUnsentItems", &T::hasUnsentItems, Public);
    c.Method("PlayerHasUlviLiveUserID", &T::PlayerHasUlviLiveUserID, Public);
    c.Method("sendNextInUnsent", &T::sendNextInUnsent, Public);
    c.Method("loadTransactionHistory", &T::loadTransactionHistory, Public);
    c.Method("OnMarketReadyToUse", &T::OnMarketReadyToUse, Public);
    c.Method("OnMarketNotAvailable", &T::OnMarketNotAvailable, Public);
    c.Method("OnMarketPurchaseDidSucceed", &T::OnMarketPurchaseDidSucceed, Public);
    c.Method("OnMarketPurchaseDidFail", &T::OnMarketPurchaseDidFail, Public);
    c.Method("OnMarketPurchaseCancelled", &T::OnMarketPurchaseCancelled, Public);
    // Private, as it handles an answer to a report and is no store callback like the public
    // handlers above.
    c.Method("OnPurchaseReportResponse", &T::OnPurchaseReportResponse, Private);
    c.Method("IsFinalAnswer", &T::IsFinalAnswer, Public);
    c.Method("OnWriteBytesComplete", &T::OnWriteBytesComplete, Private);
    // Each of the six events has an add and a remove method here. The fields behind them are
    // private, so listeners come and go through these pairs.
    c.Method("add_marketPurchaseReadyToUse", &T::add_marketPurchaseReadyToUse, Public);
    c.Method("remove_marketPurchaseReadyToUse", &T::remove_marketPurchaseReadyToUse, Public);
    c.Method("add_marketNotAvailable", &T::add_marketNotAvailable, Public);
    c.Method("remove_marketNotAvailable", &T::remove_marketNotAvailable, Public);
    c.Method("add_marketPurchaseDidSucceed", &T::add_marketPurchaseDidSucceed, Public);
    c.Method("remove_marketPurchaseDidSucceed", &T::remove_marketPurchaseDidSucceed, Public);
    c.Method("add_marketPurchaseDidFail", &T::add_marketPurchaseDidFail, Public);
    c.Method("remove_marketPurchaseDidFail", &T::remove_marketPurchaseDidFail, Public);
    c.Method("add_marketPurchaseCancelled", &T::add_marketPurchaseCancelled, Public);
    c.Method("add_marketPurchaseKept", &T::add_marketPurchaseKept, Public);
    c.Method("remove_marketPurchaseKept", &T::remove_marketPurchaseKept, Public);
    c.Method("remove_marketPurchaseCancelled", &T::remove_marketPurchaseCancelled, Public);
}
