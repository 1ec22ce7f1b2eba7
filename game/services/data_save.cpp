/*
 * Each instance starts the dependency check, but only the first registers, survives scene loads
 * and listens for account changes. Both its Awake and those changes lead to UserCheck, which
 * adopts the current account or asks for an anonymous one. The callbacks hold handles, so they
 * skip a component that is gone.
 */
#include "game/services/data_save.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/common/preference_keys.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/cloud_services.h"

namespace game {

namespace cloud = platform::cloud;

DataSave* DataSave::DataSaver(engine::World& w) { return w.Shared<Statics>().DataSaver.get(); }

void DataSave::Awake() {
  engine::World& w = world();
  engine::Handle<DataSave> self(this);
  cloud::CloudServices::Of(w).CheckAndFixDependenciesAsync([&w, self](cloud::DependencyStatus) {
    // The outcome is not looked at: analytics runs and the app opening is recorded either way.
    auto& analytics = cloud::Analytics::Of(w);
    analytics.SetAnalyticsCollectionEnabled(true);
    // Only the label depends on this component; the event is still logged through the world if the
    // component has been destroyed.
    if (self && self->_text)
      self->_text->text = std::string(cloud::Analytics::kEventLevelStart) + cloud::Analytics::kEventAppOpen;
    analytics.LogEvent(cloud::Analytics::kEventAppOpen);
  });

  auto& s = w.Shared<Statics>();
  if (s.DataSaver && s.DataSaver.get() != this) return;
  s.DataSaver = this;
  w.DontDestroyOnLoad(gameObject());
  // This must be set before UserCheck, which uses it unchecked. An instance that returned above
  // keeps a null service and token 0, so its OnDestroy has nothing to unsubscribe.
  _authorisation = &cloud::CloudAuth::Of(w);
  stateToken_ = _authorisation->SubscribeStateChanged([self] {
    if (self) self->OnStateChanged();
  });
  UserCheck();
}

void DataSave::OnDestroy() {
  if (stateToken_ && _authorisation) _authorisation->UnsubscribeStateChanged(stateToken_);
  stateToken_ = 0;
}

void DataSave::OnStateChanged() {
  prefs::Opens.Set(world().prefs(), prefs::Opens.Get(world().prefs()) + 1);
  UserCheck();
}

void DataSave::UserCheck() {
  if (auto current = _authorisation->CurrentUser()) {
    _user = current;
    return;
  }
  engine::Handle<DataSave> self(this);
  _authorisation->SignInAnonymouslyAsync([self](const cloud::AuthResult& r) {
    if (!self) return;
    if (r.status != cloud::TaskStatus::Completed || !r.user) {
      self->world().log().Info("Неудачная авторизация");
      return;
    }
    self->_user = r.user;
    engine::Preferences& p = self->world().prefs();
    // A newly created account starts these counters at zero. An account that was already signed in
    // returned earlier and keeps its counts.
    prefs::ClickerCount.Set(p, 0);
    prefs::LevelsPlayed.Set(p, 0);
    prefs::Opens.Set(p, 0);
    prefs::Quits.Set(p, 0);
  });
}

void DataSave::Register(engine::TypeBuilder<DataSave>& t) { t.field<&DataSave::_text>("_text"); }

}  // namespace game
