/*
 * Holds the tunable numbers that pace the board's blasts, trails and effects. Each value has a
 * default here, so a plainly constructed record is already complete, and Defaults() relies on
 * that. Describe() names the values for the scene, OnCreate() registers the scene's record in
 * `instance`, and code reads whichever applies through Current(). Current() returns a reference to
 * the live record, so a changed value shows at the next read.
 */
#pragma once

#include "engine/motion/easing.h"
#include "engine/scene/type.h"
#include "shell/camera/camera_shake.h"

#include <vector>

namespace Tessellary::Game::Common {

/// The board's fixed rules.
struct GameplayConstants {
  // These are compile-time constants outside Describe(), so a scene cannot change them as it can
  // the values of the class below.
  static constexpr float TimeBetweenRandomMatchSuggestions = 3.2f;
  static constexpr float PowerUpDoubleTapSecondsInterval = 2.0f;
  static constexpr int MaxSpecialCandyPerMatchTurn = 5;
};

/// The board-wide tuning of delays, speeds, easings and effect scales; one per level scene. Times are seconds.
class VFXTimingManager : public Engine::Component {
public:
  // Pairs each field's name with the member it fills. The string does not follow the C++
  // identifier when a member is renamed, and a new member needs its own line here to be described.
  // `instance` is left out because OnCreate() sets it at run time.
  static void Describe(Engine::Type<VFXTimingManager>& type) {
    type.Field("cameraShake", &VFXTimingManager::cameraShake)
        .Field("swapAcceptedAngle", &VFXTimingManager::swapAcceptedAngle)
        .Field("delayBeforeApplyGravity", &VFXTimingManager::delayBeforeApplyGravity)
        .Field("delayBetweenNewlyGeneratedTile", &VFXTimingManager::delayBetweenNewlyGeneratedTile)
        .Field("delayBetweenTileDrops", &VFXTimingManager::delayBetweenTileDrops)
        .Field("delayIfDestroyingCollectable", &VFXTimingManager::delayIfDestroyingCollectable)
        .Field("unitDistanceForOneTile", &VFXTimingManager::unitDistanceForOneTile)
        .Field("initialVelocity", &VFXTimingManager::initialVelocity)
        .Field("acceleration", &VFXTimingManager::acceleration)
        .Field("maximumVelocity", &VFXTimingManager::maximumVelocity)
        .Field("delayBeforeCrush", &VFXTimingManager::delayBeforeCrush)
        .Field("delayBeforeShowingCompliment", &VFXTimingManager::delayBeforeShowingCompliment)
        .Field("timeToFullDistortion", &VFXTimingManager::timeToFullDistortion)
        .Field("timeToStopDistortion", &VFXTimingManager::timeToStopDistortion)
        .Field("valueToFullDistortion", &VFXTimingManager::valueToFullDistortion)
        .Field("valueToStopDistortion", &VFXTimingManager::valueToStopDistortion)
        .Field("scaleToFullDistortion", &VFXTimingManager::scaleToFullDistortion)
        .Field("scaleToStopDistortion", &VFXTimingManager::scaleToStopDistortion)
        .Field("easeTypeToFullDistortion", &VFXTimingManager::easeTypeToFullDistortion)
        .Field("easeTypeToStopDistortion", &VFXTimingManager::easeTypeToStopDistortion)
        .Field("twoBombTimeMultiplier", &VFXTimingManager::twoBombTimeMultiplier)
        .Field("twoBombValueMultiplier", &VFXTimingManager::twoBombValueMultiplier)
        .Field("twoBombScaleMultiplier", &VFXTimingManager::twoBombScaleMultiplier)
        .Field("twoBombCameraShakeTime", &VFXTimingManager::twoBombCameraShakeTime)
        .Field("twoBombCameraShakeIntensity", &VFXTimingManager::twoBombCameraShakeIntensity)
        .Field("mergeDuration", &VFXTimingManager::mergeDuration)
        .Field("mergeEaseType", &VFXTimingManager::mergeEaseType)
        .Field("minScaleDuringMerge", &VFXTimingManager::minScaleDuringMerge)
        .Field("timeToScaleDownAfterMerge", &VFXTimingManager::timeToScaleDownAfterMerge)
        .Field("minScaleAfterMerge", &VFXTimingManager::minScaleAfterMerge)
        .Field("delayAfterMergeAndScale", &VFXTimingManager::delayAfterMergeAndScale)
        .Field("spawnParticleScaleFactor", &VFXTimingManager::spawnParticleScaleFactor)
        .Field("maxScaleExpandPowerup", &VFXTimingManager::maxScaleExpandPowerup)
        .Field("timeToExpandToMaxScale", &VFXTimingManager::timeToExpandToMaxScale)
        .Field("timeToShrinkToNormalScale", &VFXTimingManager::timeToShrinkToNormalScale)
        .Field("delayAfterPowerupCreation", &VFXTimingManager::delayAfterPowerupCreation)
        .Field("explodePropagationDelay", &VFXTimingManager::explodePropagationDelay)
        .Field("airplaneTakeOffAnimationTime", &VFXTimingManager::airplaneTakeOffAnimationTime)
        .Field("airplaneTargetExplosionAnimationTime", &VFXTimingManager::airplaneTargetExplosionAnimationTime)
        .Field("airplaneSpeed", &VFXTimingManager::airplaneSpeed)
        .Field("airplaneDegreePerSecond", &VFXTimingManager::airplaneDegreePerSecond)
        .Field("airplaneRadiusInTiles", &VFXTimingManager::airplaneRadiusInTiles)
        .Field("airplaneEaseType", &VFXTimingManager::airplaneEaseType)
        .Field("delayBeforeRocketExplosionEnds", &VFXTimingManager::delayBeforeRocketExplosionEnds)
        .Field("delayBetweenTrails", &VFXTimingManager::delayBetweenTrails)
        .Field("delayBeforeShootingRainbows", &VFXTimingManager::delayBeforeShootingRainbows)
        .Field("rainbowTrailMovingSpeed", &VFXTimingManager::rainbowTrailMovingSpeed)
        .Field("delayBeforeExplodingGeneratedTiles", &VFXTimingManager::delayBeforeExplodingGeneratedTiles)
        .Field("delayBeforeShootingElectricTrails", &VFXTimingManager::delayBeforeShootingElectricTrails)
        .Field("electricTrailMovingSpeed", &VFXTimingManager::electricTrailMovingSpeed)
        .Field("delayBeforeExplodingTiles", &VFXTimingManager::delayBeforeExplodingTiles)
        .Field("delayBeforeRocketBombComboExplosion", &VFXTimingManager::delayBeforeRocketBombComboExplosion)
        .Field("delayBeforeLaunchingAfterSpawningRockets", &VFXTimingManager::delayBeforeLaunchingAfterSpawningRockets)
        .Field("delayBetweenHorizontalAndVerticaRockets", &VFXTimingManager::delayBetweenHorizontalAndVerticaRockets)
        .Field("delayBeforeRocketFireCrackerComboExplosion",
               &VFXTimingManager::delayBeforeRocketFireCrackerComboExplosion)
        .Field("numberOfPowerupsToExplodeAtOneTime", &VFXTimingManager::numberOfPowerupsToExplodeAtOneTime)
        .Field("timeBetweenRewardedPowerupsCreation", &VFXTimingManager::timeBetweenRewardedPowerupsCreation)
        .Field("timeBetweenRewardedPowerupsExplosion", &VFXTimingManager::timeBetweenRewardedPowerupsExplosion)
        .Field("endGamePopupDelay", &VFXTimingManager::endGamePopupDelay)
        .Field("delayBetweenOpeningVictoryPopupAndDetonationOfExistingPowerups",
               &VFXTimingManager::delayBetweenOpeningVictoryPopupAndDetonationOfExistingPowerups);
  }

  // Empty until a component's OnCreate() has run, which is what sends Current() to the defaults. A
  // second component finds another holder here and destroys its own object, so the first one stays
  // in charge.
  static inline Engine::Ref<VFXTimingManager> instance;

  /// The values of a record that the scene leaves unchanged, for code that runs without a scene's tuning.
  static const VFXTimingManager& Defaults();
  /// The scene's tuning, or the defaults.
  static const VFXTimingManager& Current() { return instance ? *instance : Defaults(); }

  /// Shakes the level's camera by the two-bomb shake's time and intensity; nothing without a shake set.
  void RunCameraShake() const;

  Engine::Ref<CameraShake> cameraShake;
  float swapAcceptedAngle = 90.0f;
  float delayBeforeApplyGravity = 0;
  float delayBetweenNewlyGeneratedTile = 0.1f;
  float delayBetweenTileDrops = 0.075f;
  float delayIfDestroyingCollectable = 0.1f;
  float unitDistanceForOneTile = 1.0f;
  float initialVelocity = 10.0f;
  float acceleration = 5.0f;
  float maximumVelocity = 20.0f;
  float delayBeforeCrush = 0;
  float delayBeforeShowingCompliment = 0;
  float timeToFullDistortion = 0.2f;
  float timeToStopDistortion = 0.4f;
  float valueToFullDistortion = 0.4f;
  float valueToStopDistortion = 0;
  float scaleToFullDistortion = 1.2f;
  float scaleToStopDistortion = 0.3f;
  Engine::Ease easeTypeToFullDistortion = Engine::Ease::EaseOutQuint;
  Engine::Ease easeTypeToStopDistortion = Engine::Ease::EaseOutQuint;
  // TwoUniversalBombCombo hands these three multipliers to ShowLensDistortion(); an airplane that
  // lands with a single bomb passes 1 for each of them.
  float twoBombTimeMultiplier = 1.15f;
  float twoBombValueMultiplier = 1.5f;
  float twoBombScaleMultiplier = 1.5f;
  // This and the intensity below are 0 by default, so RunCameraShake() passes two zeros until a
  // scene sets them.
  float twoBombCameraShakeTime = 0;
  float twoBombCameraShakeIntensity = 0;
  float mergeDuration = 0.1f;
  Engine::Ease mergeEaseType = Engine::Ease::Linear;
  float minScaleDuringMerge = 1.0f;
  float timeToScaleDownAfterMerge = 0.2f;
  float minScaleAfterMerge = 0;
  float delayAfterMergeAndScale = 0.1f;
  float spawnParticleScaleFactor = 1.5f;
  float maxScaleExpandPowerup = 1.5f;
  float timeToExpandToMaxScale = 0.2f;
  float timeToShrinkToNormalScale = 0.05f;
  float delayAfterPowerupCreation = 0.3f;
  // Seconds to wait before each wave of a combo's blast, indexed by wave. Past the end the last
  // entry repeats, and an empty list means 0.1 s per wave. With {0.2, 0.1}, waves 0, 1 and 2 wait
  // 0.2, 0.1 and 0.1 s. A wave without tiles skips its wait but still uses up its index.
  std::vector<float> explodePropagationDelay;
  float airplaneTakeOffAnimationTime = 0.2f;
  float airplaneTargetExplosionAnimationTime = 0.2f;
  float airplaneSpeed = 12.0f;
  float airplaneDegreePerSecond = 270.0f;
  float airplaneRadiusInTiles = 1.5f;
  Engine::Ease airplaneEaseType = Engine::Ease::EaseInSine;
  // How long the rocket shown at an airplane's target is kept before it returns to its pool. The
  // combo waits for that, so it cannot finish sooner.
  float delayBeforeRocketExplosionEnds = 2.0f;
  // Added to the start of each further colour bomb trail. At the default, ten targets put the last
  // start 0.9 s after the first.
  float delayBetweenTrails = 0.1f;
  // The wait between the colour bomb's own effect and its first trail when the targets turn into
  // special pieces. The electric value below takes its place when the candies explode as they are.
  float delayBeforeShootingRainbows = 1.0f;
  // Flight time is distance divided by this speed: 10 units at 20 take 0.5 s. Zero or less gives a
  // flight time of 0.
  float rainbowTrailMovingSpeed = 20.0f;
  float delayBeforeExplodingGeneratedTiles = 1.0f;
  float delayBeforeShootingElectricTrails = 1.5f;
  // Used like the rainbow speed, and three times as fast by default: 10 units take about 0.17 s.
  float electricTrailMovingSpeed = 60.0f;
  float delayBeforeExplodingTiles = 0.5f;
  // Two combos share this value: the two-bomb one waits it out before it gathers its waves, and
  // the bomb with a rocket before it spawns its first rockets. A change moves both.
  float delayBeforeRocketBombComboExplosion = 0.2f;
  // Waited twice in a bomb-with-rocket combo: before the horizontal rockets launch and again
  // before the vertical ones do.
  float delayBeforeLaunchingAfterSpawningRockets = 0.2f;
  // Runs from the horizontal launch to the spawning of the vertical rockets. The vertical launch
  // comes one launch delay later, at the defaults 1.0 + 0.2 = 1.2 s after the horizontal one.
  float delayBetweenHorizontalAndVerticaRockets = 1.0f;
  // The pause in TwoUniversalRocketCombo between placing its two rockets and exploding the first.
  float delayBeforeRocketFireCrackerComboExplosion = 0.2f;
  int numberOfPowerupsToExplodeAtOneTime = 3;
  float timeBetweenRewardedPowerupsCreation = 0.1f;
  float timeBetweenRewardedPowerupsExplosion = 0.25f;
  float endGamePopupDelay = 0.75f;
  float delayBetweenOpeningVictoryPopupAndDetonationOfExistingPowerups = 1.5f;

protected:
  // Has to run before code that wants the scene's values, since earlier readers get the defaults.
  void OnCreate() override;
};

} // namespace Tessellary::Game::Common
