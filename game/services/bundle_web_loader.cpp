/*
 * One coroutine, begun at scene start, waits for the download, opens the body as a bundle, creates
 * the named asset and unloads the bundle. Each step needs the previous one's result, so a failure
 * logs its reason and ends the coroutine there.
 */
#include "game/services/bundle_web_loader.h"

#include "engine/core/world.h"
#include "platform/cloud/service_settings.h"
#include "platform/http/content_bundle.h"
#include "platform/http/http_download.h"

namespace game {

namespace http = platform::http;

void BundleWebLoader::Start() {
  if (loadBundle) loadBundle->SetActive(false);
  StartCoroutine(Load());
}

engine::Coroutine BundleWebLoader::Load() {
  if (loadBundle) loadBundle->SetActive(true);
  // Values, not references, are kept across the wait (references in a sequence's frame are
  // not safe with every compiler).
  const platform::cloud::BundleSettings settings = platform::cloud::ServiceSettings::Of(world()).bundles;
  // An address set in content replaces only the settings' address; the timeout, size limit and
  // hash still come from the settings.
  const std::string url = bundleUrl.empty() ? settings.url : bundleUrl;
  auto download = http::HttpDownload::Start(url, {settings.timeoutSeconds, settings.maxBytes});
  // A named awaiter: g++ 12 destroys a temporary one holding a capture twice.
  engine::WaitUntil downloaded([d = download.get()] { return d->isDone(); });
  co_await downloaded;

  if (!download->result().ok) {
    world().log().Warning("BundleWebLoader: cannot download " + url + ": " + download->result().error);
    co_return;
  }
  std::string error;
  auto bundle = http::ContentBundle::Open(download->result().body, settings.sha256, settings.maxBytes, error);
  // Open has read the body by now. Releasing before the check below covers a rejected bundle as
  // well as a good one.
  download->Release();
  if (!bundle) {
    world().log().Warning("BundleWebLoader: the bundle from " + url + " is unusable: " + error);
    co_return;
  }
  if (!bundle->Instantiate(world(), assetName, error)) {
    world().log().Warning("BundleWebLoader: " + error);
    co_return;
  }
  // Unloading has to wait until Instantiate has taken the asset from the open bundle.
  bundle->Unload();
  if (loadBundle) loadBundle->SetActive(false);
}

void BundleWebLoader::Register(engine::TypeBuilder<BundleWebLoader>& t) {
  t.field<&BundleWebLoader::loadBundle>("loadBundle")
      .field<&BundleWebLoader::bundleUrl>("bundleUrl")
      .field<&BundleWebLoader::assetName>("assetName");
}

}  // namespace game
